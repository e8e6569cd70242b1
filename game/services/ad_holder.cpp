/*
 * Runs the life of one mediated ad for the interstitial and the rewarded holder alike.
 * InitServices starts the service, whose success callback creates the ad, hooks up its
 * notifications and begins the first load. ShowAd shows it once loaded, and a close asks for the
 * next load. The ad's own notifications look AdsManager up at the time they fire, so they do not
 * depend on the holder.
 */
#include "game/services/ad_holder.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/services/ads_manager.h"
#include "game/services/android_interstitial.h"
#include "game/services/android_rewarded.h"

namespace game {

SK_REFLECT(AndroidInterstitial) {
    SK_FIELDS(adUnitId, gameId);
    SK_METHODS(InitServices, SetupAd, ShowAd);
}
SK_REFLECT(AndroidRewarded) {
    SK_FIELDS(adUnitId, gameId);
    SK_METHODS(InitServices, SetupAd, ShowAd);
}

template <class T>
void AdHolder<T>::Awake() {
    if (AdsManager* manager = AdsManager::Instance.get()) {
        gameId = manager->gameId;
        adUnitId = T::kAdKind == sk::AdKind::Rewarded ? manager->rewardedAdUnitId : manager->interstitialAdUnitId;
    }
}

template <class T>
sk::Object* AdHolder<T>::notificationOwner() {
    if (AdsManager* manager = AdsManager::Instance.get()) return manager;
    return this;
}

template <class T>
void AdHolder<T>::InitServices() {
    // The answer may arrive after the holder is gone, so both callbacks test this reference before
    // using it.
    sk::Ref<AdHolder<T>> self(this);
    sk::AdMediation::Of(this->world())
        .Initialize(
            gameId,
            [self] {
                if (self) self->InitializationComplete();
            },
            [self](const std::string& e) {
                if (self) self->InitializationFailed(e);
            });
}

template <class T>
void AdHolder<T>::InitializationComplete() {
    // SetupAd has to come first, as it creates the ad that Load is called on.
    SetupAd();
    ad->Load();
}

template <class T>
void AdHolder<T>::InitializationFailed(const std::string& e) {
    sk::log::Info("Initialization Failed: " + e);
}

template <class T>
void AdHolder<T>::SetupAd() {
    auto& service = sk::AdMediation::Of(this->world());
    ad = T::kAdKind == sk::AdKind::Rewarded ? service.CreateRewarded(adUnitId) : service.CreateInterstitial(adUnitId);
    sk::Object* owner = notificationOwner();
    // The close callback is stored inside the ad, so a shared pointer there would keep the ad
    // alive for ever.
    const std::weak_ptr<sk::MediatedAd> weak = ad;
    // Copied by value, since callbacks owned by the manager can outlast the holder and its
    // adUnitId.
    const std::string unit = adUnitId;
    ad->OnAdLoaded.Add(owner, [] { sk::log::Info("Ad loaded"); });
    ad->OnAdFailedToLoad.Add(owner, [](const std::string& message) {
        sk::log::Info("Failed to load ad");
        sk::log::Info(message);
    });
    ad->OnAdShown.Add(owner, [unit] {
        if (AdsManager* manager = AdsManager::Instance.get()) manager->OnAdShown("ad unit " + unit, "shown");
    });
    ad->OnAdFailedToShow.Add(owner, [](const std::string& message) { sk::log::Info(message); });
    ad->OnAdClosed.Add(owner, [weak] {
        if (AdsManager* manager = AdsManager::Instance.get()) manager->OnAdClosed();
        if (auto a = weak.lock()) a->Load();
        sk::log::Info("Ad has closed");
    });
    ad->OnAdClicked.Add(owner, [] { sk::log::Info("Ad has been clicked"); });
    attachMore(*ad, owner);
    // Impressions of every unit reach every holder; each reports its own. It logs only, so it
    // goes with the holder.
    service.OnImpression.Add(this, [unit](const sk::AdImpression& impression) {
        if (impression.adUnitId != unit) return;
        sk::log::Info("Impression event from ad unit id " + unit + " " + impression.json.value_or("null"));
    });
}

template <class T>
void AdHolder<T>::ShowAd() {
    if (!ad) {
        sk::log::Info(fmt::format("{}: no ad yet (the ad service has not started); nothing is shown", sk::TypeNameOf<T>()));
        return;
    }
    // An ad in another state, such as one still loading, is passed over without a message.
    if (ad->state() == sk::AdState::Loaded) ad->Show();
}

void AndroidRewarded::attachMore(sk::MediatedAd& ad, sk::Object* owner) {
    ad.OnUserRewarded.Add(owner, [](const sk::AdReward& reward) {
        sk::log::Info(fmt::format("Received reward: type:{}; amount:{}", reward.type, reward.amount));
        // The action is read when the reward arrives, so it is whichever one the manager holds at
        // that moment.
        if (AdsManager* manager = AdsManager::Instance.get(); manager && manager->rewardAction) manager->rewardAction();
    });
}

// The template bodies live here, so each holder type needs its own instantiation for other sources
// to link; a new kind needs another line.
template class AdHolder<AndroidInterstitial>;
template class AdHolder<AndroidRewarded>;

}  // namespace game
