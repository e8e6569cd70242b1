#pragma once
// The ad mediation service, serving the game's own house ads: an asynchronous start that can
// fail, ad objects per ad unit that load, show and notify, and the full-screen panels that play
// them. Settings (fill rate, latencies, failures) come from content, so every path can be
// driven. Notifications arrive on the main thread, from the frame loop.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/enum_names.h"
#include "engine/core/world.h"

namespace sk {

class HouseAdPanel;

class AdMediationSettings : public Asset {
    SK_OBJECT(AdMediationSettings, Asset)
public:
    float initSeconds = 0.5f;        // until the start answers
    bool initFails = false;
    std::string initFailureMessage = "the ad service could not be reached";
    float loadSeconds = 1.0f;        // until a load answers
    float fillRate = 1.0f;           // share of loads that find an ad
    float showFailRate = 0.0f;       // share of shows that fail
    uint32_t seed = 1;               // of the fill and failure draws, so runs repeat
    std::string interstitialPanel = "services/InterstitialAd";  // templates
    std::string rewardedPanel = "services/RewardedAd";
    float interstitialCloseAfterSeconds = 5;  // the close button appears after this
    float rewardedSeconds = 15;               // watched this long, the reward is earned
    std::string rewardType = "coins";
    double rewardAmount = 1;
};

enum class AdKind { Interstitial, Rewarded };
enum class AdState { Unloaded, Loading, Loaded, Showing };

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdImpression {
    std::string adUnitId;
    std::optional<std::string> json;  // the impression data, when there is any
};

class MediatedAd : public std::enable_shared_from_this<MediatedAd> {
public:
    MediatedAd(World& world, AdKind kind, std::string adUnitId) : world_(world), kind_(kind), adUnitId_(std::move(adUnitId)) {}

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    AdState state() const { return state_; }

    // Answers on a later frame with OnAdLoaded or OnAdFailedToLoad. Ignored while loading,
    // loaded or showing.
    void Load();
    // Plays the loaded ad in its panel; anything else answers OnAdFailedToShow.
    void Show();

    CallbackList<> OnAdLoaded;
    CallbackList<const std::string&> OnAdFailedToLoad;
    CallbackList<> OnAdShown;
    CallbackList<const std::string&> OnAdFailedToShow;
    CallbackList<> OnAdClosed;
    CallbackList<> OnAdClicked;
    CallbackList<const AdReward&> OnUserRewarded;

    // The panel reports back through these.
    void PanelClicked();
    void PanelRewarded();
    void PanelClosed();

private:
    friend class AdMediation;
    World& world_;
    AdKind kind_;
    std::string adUnitId_;
    AdState state_ = AdState::Unloaded;
    uint64_t loadTicket_ = 0;
    bool rewarded_ = false;
};

class AdMediation : public EngineSystem {
public:
    static constexpr const char* kSettingsName = "AdMediation";
    static AdMediation& Of(World& world);
    explicit AdMediation(World& world);
    SystemOrder order() const override;

    // Answers on a later frame. A second start while one is running, or after success, answers
    // as the first did.
    void Initialize(const std::string& gameId, std::function<void()> onComplete,
                    std::function<void(const std::string&)> onFailed);
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }

    std::shared_ptr<MediatedAd> CreateInterstitial(const std::string& adUnitId);
    std::shared_ptr<MediatedAd> CreateRewarded(const std::string& adUnitId);

    CallbackList<const AdImpression&> OnImpression;

    // The settings in force (the content's, or defaults); tests may change them.
    AdMediationSettings& settings() { return *settings_; }
    // The panel on screen, if any.
    HouseAdPanel* panel() const;

    void BeginFrame() override;

private:
    friend class MediatedAd;
    struct Timer {
        double at;
        std::function<void()> run;
    };
    double now() const { return world_.clock().realtimeSinceStartup; }
    void after(double seconds, std::function<void()> run) { timers_.push_back({now() + seconds, std::move(run)}); }
    bool draw(float chance);
    void show(MediatedAd& ad);

    World& world_;
    std::unique_ptr<AdMediationSettings> defaults_;
    AdMediationSettings* settings_;
    std::mt19937 random_;
    bool initialized_ = false, initializing_ = false, initFailed_ = false;
    std::string gameId_;
    std::vector<std::pair<std::function<void()>, std::function<void(const std::string&)>>> waiting_;
    std::vector<Timer> timers_;
    Ref<Object> panel_;
};

}  // namespace sk

SK_ENUM_NAMES(sk::AdKind, {sk::AdKind::Interstitial, "Interstitial"}, {sk::AdKind::Rewarded, "Rewarded"})
SK_ENUM_NAMES(sk::AdState, {sk::AdState::Unloaded, "Unloaded"}, {sk::AdState::Loading, "Loading"},
              {sk::AdState::Loaded, "Loaded"}, {sk::AdState::Showing, "Showing"})
