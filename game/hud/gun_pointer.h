#pragma once
// While the player's fighter holds no gun: an arrow beside it on the screen pointing at the
// nearest free gun, and the hint's words saying to fetch one; once armed, the arrow goes and the
// hint says to fight. Teaches the loop: pick up a gun, then fight.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class GameObject;
class Text;
class Transform;
}  // namespace sk

namespace game {

class WeaponAttachHandler;

class GunPointer : public sk::Component {
    SK_OBJECT(GunPointer, sk::Component)
public:
    sk::Ref<WeaponAttachHandler> hand;  // the player's gun hand
    sk::Ref<sk::Transform> body;        // the player's pelvis
    sk::Ref<sk::GameObject> arrow;      // a canvas element whose up axis points
    float distance = 150;               // canvas units from the fighter to the arrow
    sk::Ref<sk::Text> hint;             // optional: the words that follow the state
    std::string unarmedHint;
    std::string armedHint;

    // The free gun nearest the player's fighter, or null.
    sk::GameObject* nearestFreeGun() const;
    bool pointing() const;

    void LateUpdate() override;

private:
    sk::Ref<sk::Camera> camera_;
};

}  // namespace game
