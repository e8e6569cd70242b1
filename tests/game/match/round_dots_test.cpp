// The row of round dots against a roster worked through round by round.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/round_dots.h"
#include "tests/game/match/match_fixture.h"

namespace game::testing {
namespace {

class Dots : public MatchWorld {};

TEST_F(Dots, OneDotPerRoundColouredByRoundsWon) {
    world->random().InitState(2);
    knockout->ResetMyData();
    // Twelve entries are drawn, one of them the player, which leaves 11 opponents to be fought in
    // rounds of 3, 3, 3 and 2.
    knockout->Chose12RandomEnemies();
    sk::GameObject* dot = world->CreateGameObject("Dot");
    dot->SetActive(false);
    dot->AddComponent<sk::RectTransform>();
    dot->AddComponent<sk::Image>();
    auto* dots = world->CreateGameObject("Dots")->AddComponent<RoundDots>();
    dots->knockoutData = knockout;
    dots->dotTemplate = dot;
    world->RunFrames(1);
    ASSERT_EQ(dots->rounds(), 4) << "11 opponents, 3 a round";
    for (int won = 0; won < 4; ++won) {
        world->RunFrames(1);
        EXPECT_EQ(dots->roundsWon(), won);
        for (int i = 0; i < 4; ++i) {
            // With two rounds won, dots 0 and 1 take wonColor, dot 2 currentColor and dot 3
            // aheadColor.
            const sk::Color expected = i < won ? dots->wonColor : i == won ? dots->currentColor : dots->aheadColor;
            EXPECT_EQ(dots->dot(i)->color, expected) << "won " << won << " dot " << i;
        }
        // The beaten opponents are removed before the next three are chosen, so that the choice is
        // made among the survivors. After the fourth pass the count is expected to be back at 0.
        knockout->OnRoundWonEliminateDeadOponents();
        knockout->ChooseRoundEnemies();
    }
    world->RunFrames(1);
    EXPECT_EQ(dots->roundsWon(), 0) << "a new tournament after the last round";
}

}  // namespace
}  // namespace game::testing
