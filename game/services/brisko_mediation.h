#pragma once
// Keeps the ad mediation's scene object over scene loads.
#include "game/core/singleton.h"

namespace game {

class BriskoMediation : public Singleton<BriskoMediation> {
    SK_OBJECT(BriskoMediation, Singleton<BriskoMediation>)
public:
    void OnEnable() override;
};

}  // namespace game
