#pragma once
// The pacing of interstitials: at least `timeBetweenAds` seconds of calendar time between the
// close of one ad and the next interstitial; the first of a launch is always allowed.
#include "engine/core/component.h"
#include "engine/services/wall_clock.h"
#include "game/core/singleton.h"

namespace game {

class BKAdsValidator : public Singleton<BKAdsValidator> {
    SK_OBJECT(BKAdsValidator, Singleton<BKAdsValidator>)
public:
    // When the last ad of either kind closed; lasts for the run, not saved.
    static sk::WallTime lastShowedAd;

    float timeBetweenAds = 30;

    bool CanShowAds();
    bool CheckElapsedTime();
    void OnAdShown();

    void OnEnable() override;
};

}  // namespace game
