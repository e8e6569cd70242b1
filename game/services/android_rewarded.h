#pragma once
// The holder of the rewarded ad: its reward notification runs the ad manager's reward action.
#include "game/services/ad_holder.h"

namespace game {

class AndroidRewarded : public AdHolder<AndroidRewarded> {
    SK_OBJECT(AndroidRewarded, AdHolder<AndroidRewarded>)
public:
    static constexpr sk::AdKind kAdKind = sk::AdKind::Rewarded;

protected:
    void attachMore(sk::MediatedAd& ad, sk::Object* owner) override;
};

}  // namespace game
