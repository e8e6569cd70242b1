#pragma once
// One purchasable upgrade: the coin balance, this upgrade's level and the price of the next
// level, read from a price curve at the current level.
#include <cstdint>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "game/core/reference_values.h"

namespace sk {
class SoundEffect;
}

namespace game {

class UpgradeProgressionCurveInt;

class UpgradeScriptable : public sk::Asset {
    SK_OBJECT(UpgradeScriptable, sk::Asset)
public:
    // Runs after every purchase attempt, bought or not, so screens can refresh.
    sk::CallbackList<> OnUpgradeTried;
    // Both are used through their value assets only.
    IntReferenceValue currencyInt;
    IntReferenceValue level;
    sk::Ref<UpgradeProgressionCurveInt> priceCurveUpgradeInt;
    sk::Ref<sk::SoundEffect> boughtSound;  // heard when a level is bought, not when one is refused

    void AddCoins(int32_t coins);
    void Upgrade();
    void ManualForcedUpgrade();
    bool CanUpgrade();
    // The price of the next level (the table's entry at the current level).
    int32_t Price();

private:
    int32_t balance() const;
    int32_t currentLevel() const;
};

}  // namespace game
