#pragma once
// The holder of the interstitial ad.
#include "game/services/ad_holder.h"

namespace game {

class AndroidInterstitial : public AdHolder<AndroidInterstitial> {
    SK_OBJECT(AndroidInterstitial, AdHolder<AndroidInterstitial>)
public:
    static constexpr sk::AdKind kAdKind = sk::AdKind::Interstitial;
};

}  // namespace game
