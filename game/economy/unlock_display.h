#pragma once
// On a weapon template: turns a live copy of the weapon into a model for the unlock screen.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class UnlockDisplay : public sk::Component {
    SK_OBJECT(UnlockDisplay, sk::Component)
public:
    std::vector<sk::Ref<sk::Component>> scripts;        // not used
    std::vector<sk::Ref<sk::GameObject>> gameObjects;  // not used
    // The part to show. Unset: the object with the WeaponBlip, whose children (effects) are hidden.
    sk::Ref<sk::Transform> model;

    // Moves the model under `parent` and hides the rest of the weapon; returns the model.
    sk::GameObject* DeactivateWeapon(sk::Transform* parent);
};

}  // namespace game
