/*
 * Routes the game's ad requests to the two holders, and their notifications back to pacing and
 * analytics. Start settles which manager is the instance and then starts both holders. An
 * interstitial has to pass the validator first, while a rewarded ad goes straight to its holder
 * after its reward action is stored. When an ad closes, its holder calls OnAdClosed, which
 * restarts the validator's clock.
 */
#include "game/services/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/analytics_service.h"
#include "game/match/game_manager.h"
#include "game/services/android_interstitial.h"
#include "game/services/android_rewarded.h"
#include "game/services/bk_ads_validator.h"
#include "game/services/bk_reward_system.h"
#include "game/services/persistent_data.h"

namespace game {

SK_REFLECT(AdsManager) {
    SK_FIELDS(gameId, interstitialAdUnitId, rewardedAdUnitId);
    SK_METHODS(InitEverything, ShowInterstitial, OnAdClosed);
}

sk::Ref<AdsManager> AdsManager::Instance;

namespace {

// The round referee's two ad buttons.
const bool kRefereeHooked = [] {
    // Set by a static initialiser rather than by a scene object, so both hooks look the manager up
    // at each call and cope with none.
    GameManager::AdHooks().offerCoins = [] {
        AdsManager* manager = AdsManager::Instance.get();
        BKRewardSystem* rewards = manager ? manager->GetComponent<BKRewardSystem>() : nullptr;
        if (!rewards) {
            sk::log::Info("OfferCoins: no ad manager with a reward system; no ad");
            return;
        }
        rewards->OfferCoins(100);
    };
    GameManager::AdHooks().showInterstitial = [] {
        if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowInterstitial();
        else sk::log::Info("ShowInterstitial: no ad manager; no ad");
    };
    return true;
}();

}  // namespace

void AdsManager::Start() {
    // The first manager survives scene loads; a later one asks for its own destruction and leaves
    // Instance alone.
    if (!Instance) {
        Instance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (Instance.get() != this) {
        world().Destroy(gameObject());
    }
    InitEverything();
}

void AdsManager::InitEverything() {
    data = PersistentData::Find(world());
    // The holders read their ids from AdsManager::Instance when they are made, so Instance must be
    // set before this.
    AndroidInterstitial::Instance()->InitServices();
    AndroidRewarded::Instance()->InitServices();
}

void AdsManager::ShowInterstitial() {
    auto* validator = world().FindObjectOfType<BKAdsValidator>();
    if (!validator) {
        sk::log::Info("ShowInterstitial: no BKAdsValidator in the loaded scenes; nothing is shown");
        return;
    }
    if (validator->CanShowAds()) AndroidInterstitial::Instance()->ShowAd();
}

void AdsManager::ShowRewarded(std::function<void()> returnAction) {
    if (returnAction) rewardAction = std::move(returnAction);
    AndroidRewarded::Instance()->ShowAd();
    sk::log::Info("ADS MANAGER: showing rewarded ad!");
}

void AdsManager::OnAdShown(const std::string& sender, const std::string& args) {
    sk::log::Info("{}, {} ..... Ad shown!", sender, args);
    sk::AnalyticsService::Of(world()).AdEvent(sk::AdAction::Show, sk::AdType::Interstitial, "", "");
}

void AdsManager::OnAdClosed() {
    // Rewarded ads come through here too, so they also push back the next interstitial.
    if (auto* validator = world().FindObjectOfType<BKAdsValidator>()) validator->OnAdShown();
}

}  // namespace game
