#pragma once
// The persistent ad manager: starts the two ad holders, shows paced interstitials and rewarded
// ads, reports every ad shown, and restarts the pacing when an ad closes.
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "game/core/singleton.h"

namespace game {

class PersistentData;

class AdsManager : public Singleton<AdsManager> {
    SK_OBJECT(AdsManager, Singleton<AdsManager>)
public:
    // Its own instance: the first manager to start, carried over scene loads.
    static PerWorld<AdsManager> Instance;  // the world's

    sk::Ref<PersistentData> data;
    std::function<void()> rewardAction;
    // The ad service's ids, fixed into each holder when it is made.
    std::string gameId = "4719305";
    std::string interstitialAdUnitId = "Interstitial_Desktop";
    std::string rewardedAdUnitId = "Rewarded_Desktop";

    void InitEverything();
    void ShowInterstitial();
    void ShowRewarded(std::function<void()> returnAction);
    void OnAdShown(const std::string& sender, const std::string& args);
    void OnAdClosed();

    void Start() override;
};

}  // namespace game
