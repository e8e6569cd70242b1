/*
 * Passes requests for ads on to the two holders and their outcomes to analytics and pacing. The
 * first manager to start becomes the world's Instance and survives scene loads. Interstitials are
 * shown only if the loaded scenes have a validator and it agrees; rewarded ads skip that check.
 */
#include "game/services/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/analytics_service.h"
#include "game/services/android_interstitial.h"
#include "game/services/android_rewarded.h"
#include "game/services/bk_ads_validator.h"
#include "game/services/persistent_data.h"

namespace game {

SK_REFLECT(AdsManager) {
    SK_FIELDS(gameId, interstitialAdUnitId, rewardedAdUnitId);
    SK_METHODS(InitEverything, ShowInterstitial, OnAdClosed);
}

PerWorld<AdsManager> AdsManager::Instance;

void AdsManager::Start() {
    if (!Instance) {
        Instance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (Instance.get() != this) {
        world().Destroy(gameObject());
    }
    InitEverything();
}

// The first Instance() call makes a holder, which fixes its ids then, so this manager's ids must
// be set before this runs.
void AdsManager::InitEverything() {
    data = PersistentData::Find(world());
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
    // Stored before the ad is asked for, so it is in place when the reward arrives. An empty
    // action leaves the earlier one standing.
    if (returnAction) rewardAction = std::move(returnAction);
    AndroidRewarded::Instance()->ShowAd();
    sk::log::Info("ADS MANAGER: showing rewarded ad!");
}

void AdsManager::OnAdShown(const std::string& sender, const std::string& args) {
    sk::log::Info("{}, {} ..... Ad shown!", sender, args);
    sk::AnalyticsService::Of(world()).AdEvent(sk::AdAction::Show, sk::AdType::Interstitial, "", "");
}

void AdsManager::OnAdClosed() {
    if (auto* validator = world().FindObjectOfType<BKAdsValidator>()) validator->OnAdShown();
}

}  // namespace game
