/*
 * Switches each upgrade's shade on while CanUpgrade refuses and off once it agrees. Start
 * subscribes to both upgrades and makes the first check, and OnDisable takes the subscriptions
 * back.
 */
#include "game/economy/check_upgrade_ability.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"
#include "game/economy/upgrade_scriptable.h"

namespace game {

SK_REFLECT(CheckUpgradeAbility) {
    SK_FIELDS(damageShade, healthShade, healthUpgrade, damageUpgrade, onboarding);
    SK_METHODS(CheckAbility);
}

SK_REFLECT(UpgradeManager) {
    SK_FIELDS(damage, health, money);
}

void CheckUpgradeAbility::Start() {
    if (onboarding && onboarding->Value == 0) {
        // Leaves before subscribing, so both ids stay 0 and OnDisable has nothing to remove.
        gameObject()->SetActive(false);
        return;
    }
    if (healthUpgrade) healthId_ = healthUpgrade->OnUpgradeTried.Add(this, [this] { CheckAbility(); });
    if (damageUpgrade) damageId_ = damageUpgrade->OnUpgradeTried.Add(this, [this] { CheckAbility(); });
    CheckAbility();
}

void CheckUpgradeAbility::OnDisable() {
    if (healthUpgrade && healthId_) healthUpgrade->OnUpgradeTried.Remove(healthId_);
    if (damageUpgrade && damageId_) damageUpgrade->OnUpgradeTried.Remove(damageId_);
    // Zero means not subscribed, so a repeated disable removes nothing twice.
    healthId_ = damageId_ = 0;
}

void CheckUpgradeAbility::CheckAbility() {
    // The two pairs are independent: a shade whose upgrade is not set keeps its state.
    if (healthShade && healthUpgrade) healthShade->SetActive(!healthUpgrade->CanUpgrade());
    if (damageShade && damageUpgrade) damageShade->SetActive(!damageUpgrade->CanUpgrade());
}

}  // namespace game
