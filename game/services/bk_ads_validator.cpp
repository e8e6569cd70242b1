/*
 * Decides whether enough time has passed since the last ad closed: CanShowAds compares the wall
 * clock with a shared time that OnAdShown sets to now.
 */
#include "game/services/bk_ads_validator.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(BKAdsValidator) {
    SK_FIELDS(timeBetweenAds);
    SK_METHODS(CanShowAds, CheckElapsedTime, OnAdShown);
}

// Static, so the pacing carries over when a scene brings a new validator.
sk::WallTime BKAdsValidator::lastShowedAd = sk::kEarliestWallTime;

void BKAdsValidator::OnEnable() { sk::log::Info("{} is last showed ad time", sk::FormatWallTime(lastShowedAd)); }

bool BKAdsValidator::CanShowAds() {
    const bool answer = CheckElapsedTime();
    sk::log::Info("{} is booltoreturn", answer);
    return answer;
}

bool BKAdsValidator::CheckElapsedTime() {
    const int64_t s = sk::WholeSecondsBetween(lastShowedAd, sk::WallClock::Of(world()).Now());
    sk::log::Info("SECONDS SINCE LAST SHOWED AD = {}", s);
    // Reaching the limit is enough: with 30, an elapsed 29 refuses and 30 allows.
    return static_cast<double>(timeBetweenAds) <= static_cast<double>(s);
}

void BKAdsValidator::OnAdShown() {
    const sk::WallTime now = sk::WallClock::Of(world()).Now();
    sk::log::Info("{} is last time we shown ad, {} is new time ======", sk::FormatWallTime(lastShowedAd),
                  sk::FormatWallTime(now));
    lastShowedAd = now;
}

}  // namespace game
