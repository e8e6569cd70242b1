#pragma once
// Coins for the player's kills and knockout victories, and the round's kill count. A kill pays
// the player's income (the money its ability reader gives at the Income upgrade's level), a
// knockout victory a few kills' worth, so every Income level bought shows in the next round.
#include <cstdint>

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
    // What a knockout victory pays, in kills' worth: in the tournament, and for the onboarding
    // round's victory.
    int32_t knockoutVictoryKills = 3;
    int32_t onboardingVictoryKills = 1;
    // What a kill pays when the scene has no player's fighter with an ability reader.
    static constexpr int32_t kKillPayWithoutReader = 100;

    void ScoreKill();
    void ScoreKnockoutVictory();
    // The coins one kill pays now.
    int32_t KillPay() const;

    void Start() override;

private:
    bool scoreOnboarding_ = false;
};

}  // namespace game
