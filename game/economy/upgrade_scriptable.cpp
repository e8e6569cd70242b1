/*
 * Sells an upgrade one level at a time: the price is read from a curve at the current level, taken
 * from the coin balance, and the level rises by one. Balance and level live in value assets, so
 * nothing is cached here.
 */
#include "game/economy/upgrade_scriptable.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/audio/sound_effect.h"
#include "game/core/upgrade_progression_curve.h"

namespace game {

SK_REFLECT(UpgradeScriptable) {
    SK_FIELDS(currencyInt, level, priceCurveUpgradeInt, boughtSound);
    SK_METHODS(AddCoins, Upgrade, ManualForcedUpgrade);
}

int32_t UpgradeScriptable::balance() const { return currencyInt.Variable ? currencyInt.Variable->Value : 0; }
int32_t UpgradeScriptable::currentLevel() const { return level.Variable ? level.Variable->Value : 0; }

// Without a curve the upgrade is free.
int32_t UpgradeScriptable::Price() {
    return priceCurveUpgradeInt ? priceCurveUpgradeInt->GetValueAtLevel(currentLevel()) : 0;
}

void UpgradeScriptable::AddCoins(int32_t coins) {
    if (!currencyInt.Variable) return;
    currencyInt.Variable->Add(coins);
    sk::log::Diagnostic("we have added {0} to currency. {1}", coins, currencyInt.Variable->Value);
}

bool UpgradeScriptable::CanUpgrade() {
    // In 64 bits: a negative balance minus a large price must not wrap into "affordable".
    return static_cast<int64_t>(balance()) - Price() >= 0;
}

void UpgradeScriptable::Upgrade() {
    // Read once, before the level rises and moves the price, so the amount checked is the amount
    // paid.
    const int32_t price = Price();
    if (!currencyInt.Variable || !level.Variable) {
        sk::log::Error("Upgrade \"{}\": its coin balance and level must both name a value asset", name());
    } else if (static_cast<int64_t>(balance()) - price < 0) {
        sk::log::Info("Not enough money");
    } else {
        // A balance equal to the price is enough: 100 coins at price 100 leave 0.
        currencyInt.Variable->MyValue(balance() - price);
        level.Variable->Add(1);
        if (sk::SoundEffect* s = boughtSound.get()) s->Play();
    }
    // Raised after refusals too, so a listener must read the values to learn the outcome.
    OnUpgradeTried.Invoke();
}

// Takes no coins, plays no sound and does not raise OnUpgradeTried.
void UpgradeScriptable::ManualForcedUpgrade() {
    if (level.Variable) level.Variable->Add(1);
}

}  // namespace game
