#pragma once
// Shades the health and damage upgrade buttons the player cannot afford, refreshed after every
// purchase attempt; hidden while the onboarding round is still due.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class IntValue;
class UpgradeScriptable;

class CheckUpgradeAbility : public sk::Component {
    SK_OBJECT(CheckUpgradeAbility, sk::Component)
public:
    sk::Ref<sk::GameObject> damageShade;
    sk::Ref<sk::GameObject> healthShade;
    sk::Ref<UpgradeScriptable> healthUpgrade;
    sk::Ref<UpgradeScriptable> damageUpgrade;
    sk::Ref<IntValue> onboarding;

    void CheckAbility();

    void Start() override;
    void OnDisable() override;

private:
    sk::CallbackId healthId_ = 0;
    sk::CallbackId damageId_ = 0;
};

// Holds the three upgrades for the screens that show them.
class UpgradeManager : public sk::Component {
    SK_OBJECT(UpgradeManager, sk::Component)
public:
    sk::Ref<UpgradeScriptable> damage;
    sk::Ref<UpgradeScriptable> health;
    sk::Ref<UpgradeScriptable> money;
};

}  // namespace game
