#pragma once
// Names the weapon the unlock screen shows: the next one with the level that unlocks it, or the
// one just won. "{name}" and "{level}" in the formats take the weapon's name and unlock level.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Text;
}

namespace game {

class BoolValue;
class SpawnUnlockModel;

class UnlockCaption : public sk::Component {
    SK_OBJECT(UnlockCaption, sk::Component)
public:
    sk::Ref<SpawnUnlockModel> unlock;
    sk::Ref<BoolValue> weaponUnlocked;  // on: the weapon was won on this visit
    sk::Ref<sk::Text> nextCaption;      // under the bar toward the next weapon
    sk::Ref<sk::Text> wonCaption;       // the light rays' title
    std::string nextFormat = "{name}: unlocks at level {level}";
    std::string wonFormat = "NEW WEAPON: {name}!";

    static std::string Fill(std::string format, const std::string& name, int level);

    void LateUpdate() override;
};

}  // namespace game
