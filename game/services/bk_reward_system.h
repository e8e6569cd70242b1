#pragma once
// Rewarded coins: asks for a rewarded ad and adds the coins when the reward is earned.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class IntValue;

class BKRewardSystem : public sk::Component {
    SK_OBJECT(BKRewardSystem, sk::Component)
public:
    sk::Ref<IntValue> mainScore;

    void OfferCoins(int32_t coinAmmount);
    void AddCoins(int32_t coins);
};

}  // namespace game
