#pragma once
// Coins for the player's kills and knockout victories, and the round's kill count.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class IntValue;

class ScoreManager : public sk::Component {
    SK_OBJECT(ScoreManager, sk::Component)
public:
    sk::Ref<IntValue> mainScore;
    sk::Ref<IntValue> inGameScore;
    sk::Ref<IntValue> ingameKills;
    sk::Ref<IntValue> totalCareerKills;
    sk::Ref<IntValue> onboarding;

    void ScoreKill();
    void ScoreKnockoutVictory();

    void Start() override;

private:
    bool scoreOnboarding_ = false;
};

}  // namespace game
