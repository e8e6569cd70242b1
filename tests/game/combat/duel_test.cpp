// Two fighters with guns fire at each other headless until one is dead; the round referee,
// told through the health-changed event as in the game scene, decides the round.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/constant_force.h"
#include "game/combat/weapon_settings.h"
#include "game/core/game_event.h"
#include "game/core/game_event_listeners.h"
#include "game/match/game_manager.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {
namespace {

// Plays a duel from pickup to verdict and checks which side the referee names. Fight sets up the
// referee before the fighters, lays a gun on each chest, starts the round and turns on auto fire
// until a lost or a won event is counted. The two tests swap the guns and the expected winner, so
// both outcomes go through the same steps. Referee, fighters and test share flags, values and
// events as assets found by name in one world.
class Duel : public CombatFixture {
protected:
    // Uses the fixture's own gameStarted flag, so the value Fight sets to start the round is the
    // one the referee holds.
    GameManager* Referee() {
        sk::GameObject* host = world.CreateGameObject("Referee");
        auto* referee = host->AddComponent<GameManager>();
        auto& a = world.assets();
        referee->OnRoundFinished = a.Find<GameEvent>("OnRoundFinished");
        referee->OnRoundLost = a.Find<GameEvent>("OnRoundLost");
        referee->OnGameWonKnockoutVictory = a.Find<GameEvent>("OnGameWonKnockoutVictory");
        referee->gameStartedBool = gameStarted;
        referee->gameOverBool = a.Find<BoolValue>("GameOver");
        referee->OnKnockoutVictoryBool = a.Find<BoolValue>("KnockoutVictory");
        referee->onboarding = a.Find<IntValue>("Onboarding");
        referee->playerLevel = a.Find<IntValue>("PlayerLevel");
        referee->circleValue = a.Find<IntValue>("CycleIndex");
        referee->currentVictories = a.Find<IntValue>("VictoriesInARow");
        auto* listener = host->AddComponent<GameEventListeners>();
        // Off while its event and response are filled in, so it goes live only with both in place.
        listener->setEnabled(false);
        listener->Event = a.Find<GameEvent>("OnHealthHandlerChanged");
        EXPECT_TRUE(listener->ResponseOnHealthHandlerChanged.AddCall(referee, "AddRemoveLiveDeadOponents"));
        listener->setEnabled(true);
        return referee;
    }


    struct Case {
        const char* playerGun;
        const char* opponentGun;
        bool playerWins;
    };
    void Fight(const Case& c) {
        world.assets().Find<IntValue>("Onboarding")->Value = 0;
        // Read before the duel: a win has to raise it by exactly one and a loss has to leave it
        // alone.
        const int level = world.assets().Find<IntValue>("PlayerLevel")->Value;
        GameManager* referee = Referee();
        sk::GameObject* player = Spawn({-13, 0.05f, 0}, true);
        sk::GameObject* opponent = Spawn({-9, 0.05f, 0});
        Face(player, opponent);
        Face(opponent, player);
        // Each picks up its gun by touch before the round; it jumps into the hand at the start.
        for (auto [fighter, gun] : {std::pair{player, c.playerGun}, std::pair{opponent, c.opponentGun}})
            world.Instantiate(world.assets().FindTemplate(gun), fighter->transform()->Find("Pelvis/Chest")->position(),
                              sk::Quaternion(1, 0, 0, 0));
        world.RunSeconds(0.5f);
        int lost = 0, won = 0;
        // The handlers write to lost and won by reference, so both counters must outlive every
        // raise of these events.
        const sk::Connection l = world.assets().Find<GameEvent>("OnRoundLost")->OnRaise.Add([&] { ++lost; });
        const sk::Connection w = world.assets().Find<GameEvent>("OnGameWonKnockoutVictory")->OnRaise.Add([&] { ++won; });
        gameStarted->MyValue(true);
        world.RunSeconds(0.2f);
        // Both fighters must be known to the referee before a shot is fired; otherwise a death
        // could be judged on an incomplete list.
        EXPECT_EQ(referee->liveOpponentsInRound().size(), 2u);
        for (sk::GameObject* f : {player, opponent}) f->GetComponent<TestShooterInput>()->autoFire = true;
        // Stops after 1200 frames even if nobody dies. Both counters are then still 0 where one of
        // them should be 1, so a stalled duel fails instead of hanging.
        for (int i = 0; i < 20 * 60 && !lost && !won; ++i) world.RunFrames(1);
        sk::GameObject* loser = c.playerWins ? opponent : player;
        sk::GameObject* winner = c.playerWins ? player : opponent;
        EXPECT_TRUE(Health(loser)->Dead());
        EXPECT_FALSE(Health(winner)->Dead());
        EXPECT_EQ(won, c.playerWins ? 1 : 0);
        EXPECT_EQ(lost, c.playerWins ? 0 : 1);
        EXPECT_EQ(world.assets().Find<IntValue>("PlayerLevel")->Value, level + (c.playerWins ? 1 : 0));
        // The force on the pelvis holds a living fighter up; zero shows that the loser has gone
        // limp.
        EXPECT_EQ(Body(loser, "Pelvis")->gameObject()->GetComponent<sk::ConstantForce>()->force, sk::Vector3(0));
        // Play on: nothing is decided twice.
        world.RunSeconds(1.0f);
        EXPECT_EQ(won + lost, 1);
    }
};

TEST_F(Duel, ThePlayerShootsTheOpponentDeadAndWinsTheRound) { Fight({"guns/HeavyCannon", "guns/Pistol", true}); }

TEST_F(Duel, TheOpponentShootsThePlayerDeadAndTheRoundIsLost) { Fight({"guns/Pistol", "guns/HeavyCannon", false}); }

}  // namespace
}  // namespace game::testing
