/*
 * Plays the part of an ad service inside the engine, with house panels as the ads and settings
 * that decide delays and failures. Start and load requests are answered by timers that BeginFrame
 * runs, so their callbacks arrive on a later frame. An ad moves from Unloaded through Loading and
 * Loaded to Showing, and returns to Unloaded when it closes or fails. MediatedAd checks whether it
 * may be shown, AdMediation puts up the panel, and the panel reports back through the Panel
 * methods.
 */
#include "engine/services/ad_mediation.h"

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/enum_text.h"
#include "engine/services/house_ad_panel.h"

namespace sk {

SK_REFLECT(AdMediationSettings) {
    SK_FIELDS(initSeconds, initFails, initFailureMessage, loadSeconds, fillRate, showFailRate, seed, interstitialPanel,
              rewardedPanel, interstitialCloseAfterSeconds, rewardedSeconds, rewardType, rewardAmount);
}

// Created on first use and then owned by the world, so callers need no setup step.
AdMediation& AdMediation::Of(World& world) {
    if (auto* s = world.GetSystem<AdMediation>()) return *s;
    return *world.AddSystem(std::make_unique<AdMediation>(world));
}

AdMediation::AdMediation(World& world) : world_(world) {
    settings_ = world.assets().Find<AdMediationSettings>(kSettingsName);
    if (!settings_) {
        // Without a settings asset the service owns a default set; defaults_ keeps alive what
        // settings_ points to.
        defaults_ = std::make_unique<AdMediationSettings>();
        settings_ = defaults_.get();
    }
    // With the same seed and the same order of requests, the random outcomes repeat.
    random_.seed(settings_->seed);
}

SystemOrder AdMediation::order() const { return kServicesOrder; }

// Certain outcomes take no number from the generator, so a rate of 0 or 1 does not shift later
// draws.
bool AdMediation::draw(float chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(random_) < chance;
}

void AdMediation::BeginFrame() {
    const double t = now();
    // Due timers are moved out before any of them runs, because a callback may add timers and
    // upset a walk over timers_. Timers due in the same frame run in list order, not by due time.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();)
        if (it->at <= t) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    for (Timer& timer : due) timer.run();
}

void AdMediation::Initialize(const std::string& gameId, std::function<void()> onComplete,
                             std::function<void(const std::string&)> onFailed) {
    if (initialized_ || initFailed_) {
        // Answered as the first start was, still on a later frame.
        after(0, [this, onComplete = std::move(onComplete), onFailed = std::move(onFailed)] {
            if (initialized_ && onComplete) onComplete();
            else if (!initialized_ && onFailed) onFailed(settings_->initFailureMessage);
        });
        return;
    }
    // Calls made while a start is in progress join its waiting list and share its answer; the game
    // id of the first call is the one used.
    waiting_.emplace_back(std::move(onComplete), std::move(onFailed));
    if (initializing_) return;
    initializing_ = true;
    gameId_ = gameId;
    after(settings_->initSeconds, [this] {
        initializing_ = false;
        // An empty game id fails the start whatever the settings say.
        const bool ok = !settings_->initFails && !gameId_.empty();
        const std::string message = gameId_.empty() ? "no game id" : settings_->initFailureMessage;
        initialized_ = ok;
        // A failed start may be tried again by the next initialisation.
        auto waiting = std::move(waiting_);
        // The list is emptied before the callbacks run, so one that calls Initialize again cannot
        // change the list being walked.
        waiting_.clear();
        for (auto& [complete, failed] : waiting) {
            if (ok && complete) complete();
            if (!ok && failed) failed(message);
        }
    });
}

std::shared_ptr<MediatedAd> AdMediation::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<MediatedAd>(world_, AdKind::Interstitial, adUnitId);
}

std::shared_ptr<MediatedAd> AdMediation::CreateRewarded(const std::string& adUnitId) {
    return std::make_shared<MediatedAd>(world_, AdKind::Rewarded, adUnitId);
}

HouseAdPanel* AdMediation::panel() const { return static_cast<HouseAdPanel*>(panel_.get()); }

void AdMediation::show(MediatedAd& ad) {
    const std::string path = ad.kind() == AdKind::Rewarded ? settings_->rewardedPanel : settings_->interstitialPanel;
    const GameObject* source = world_.assets().FindTemplate(path);
    HouseAdPanel* panel = nullptr;
    if (source) {
        GameObject* copy = world_.Instantiate(source);
        world_.DontDestroyOnLoad(copy);
        panel = copy->GetComponent<HouseAdPanel>();
        // A template without a HouseAdPanel is of no use here, so its copy is removed and the show
        // fails below.
        if (!panel) world_.Destroy(copy);
    }
    if (!panel) {
        ad.state_ = AdState::Unloaded;
        ad.OnAdFailedToShow.Invoke("no ad panel \"" + path + "\"");
        return;
    }
    // Set before Play and the events, so handlers already see the ad as showing. Clearing
    // rewarded_ lets each showing earn its own reward.
    ad.state_ = AdState::Showing;
    ad.rewarded_ = false;
    panel_ = panel;
    // shared_from_this needs the ad to be owned by a shared_ptr, as those from CreateInterstitial
    // and CreateRewarded are.
    panel->Play(ad.shared_from_this(),
                ad.kind() == AdKind::Rewarded ? settings_->rewardedSeconds : settings_->interstitialCloseAfterSeconds);
    ad.OnAdShown.Invoke();
    OnImpression.Invoke(AdImpression{ad.adUnitId(), Json{{"adUnitId", ad.adUnitId()},
                                                         {"adType", EnumText(ad.kind())},
                                                         {"network", "house"},
                                                         {"revenue", 0}}
                                                        .dump(2)});
}

void MediatedAd::Load() {
    // A repeated request while the ad is loading, loaded or showing is ignored without an event.
    if (state_ != AdState::Unloaded) return;
    auto& service = AdMediation::Of(world_);
    if (!service.initialized()) {
        // The answer still comes later, as every answer does.
        service.after(0, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->OnAdFailedToLoad.Invoke("the ad service has not started");
        });
        return;
    }
    state_ = AdState::Loading;
    // The ticket ties the timer to this request, so an answer belonging to an earlier one is
    // dropped.
    const uint64_t ticket = ++loadTicket_;
    // Drawn now rather than when the timer fires, so outcomes follow the order of Load calls. The
    // weak pointer lets an ad be released while it loads.
    const bool fills = service.draw(service.settings().fillRate);
    service.after(service.settings().loadSeconds, [weak = weak_from_this(), ticket, fills] {
        auto self = weak.lock();
        if (!self || self->loadTicket_ != ticket || self->state_ != AdState::Loading) return;
        if (fills) {
            self->state_ = AdState::Loaded;
            self->OnAdLoaded.Invoke();
        } else {
            self->state_ = AdState::Unloaded;
            self->OnAdFailedToLoad.Invoke("no fill");
        }
    });
}

void MediatedAd::Show() {
    auto& service = AdMediation::Of(world_);
    if (state_ != AdState::Loaded) {
        OnAdFailedToShow.Invoke("the ad is not loaded");
        return;
    }
    // The ad stays Loaded here and can be shown later, whereas a failed playback below uses it up
    // and needs a new Load.
    if (service.panel()) {
        OnAdFailedToShow.Invoke("another ad is on screen");
        return;
    }
    if (service.draw(service.settings().showFailRate) && service.settings().showFailRate > 0) {
        state_ = AdState::Unloaded;
        OnAdFailedToShow.Invoke("the ad could not be played");
        return;
    }
    service.show(*this);
}

void MediatedAd::PanelClicked() { OnAdClicked.Invoke(); }

void MediatedAd::PanelRewarded() {
    // Repeated reports from the panel pay out once per showing, and interstitials never pay.
    if (rewarded_ || kind_ != AdKind::Rewarded) return;
    rewarded_ = true;
    const auto& s = AdMediation::Of(world_).settings();
    OnUserRewarded.Invoke(AdReward{s.rewardType, s.rewardAmount});
}

void MediatedAd::PanelClosed() {
    // Changed before the event, so a handler of OnAdClosed can call Load straight away.
    state_ = AdState::Unloaded;
    OnAdClosed.Invoke();
}

}  // namespace sk
