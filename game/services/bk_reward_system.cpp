/*
 * Turns a watched rewarded ad into coins on a score: OfferCoins hands the ad manager a callback,
 * and that callback calls AddCoins.
 */
#include "game/services/bk_reward_system.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"
#include "game/services/ads_manager.h"

namespace game {

SK_REFLECT(BKRewardSystem) {
    SK_FIELDS(mainScore);
    SK_METHODS(OfferCoins, AddCoins);
}

void BKRewardSystem::OfferCoins(int32_t coinAmmount) {
    AdsManager* manager = AdsManager::Instance.get();
    if (!manager) {
        sk::log::Info("OfferCoins: no ad manager; no ad");
        return;
    }
    // The callback holds a Ref and tests it, since this component may be gone by the time the
    // reward is earned; the amount is captured by value.
    manager->ShowRewarded([self = sk::Ref<BKRewardSystem>(this), coinAmmount] {
        if (self) self->AddCoins(coinAmmount);
    });
}

void BKRewardSystem::AddCoins(int32_t coins) {
    sk::log::Info("we would add {} coins to player now!", coins);
    if (mainScore) mainScore->IncreaseBy(coins);
}

}  // namespace game
