/*
 * Drives the round referee with fake fighters and checks which event it raises and what it writes
 * to the shared flags and counters. The fixture draws a tournament, wires a GameManager to its own
 * value assets and logs raised events as short words. A test reports fighters alive first, then
 * marks one dead and reports it again, and the referee decides inside that report, so no frame has
 * to run. The outcome depends on who is still standing, on the onboarding value and on how many
 * tournament entries survive.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/services/rating_prompt.h"
#include "game/match/game_manager.h"
#include "tests/game/match/match_fixture.h"

namespace game {
namespace {

class Referee : public testing::MatchWorld {
protected:
    // The tournament is drawn and the assets are made before MakeReferee, which copies their
    // pointers. The counters start off zero so that a gain, a reset and no change look different:
    // a streak of 2 becomes 3, 0 or stays 2. Onboarding at 1 means ordinary tournament play.
    Referee() {
        finished = world->assets().Create<GameEvent>("OnRoundFinished");
        lost = world->assets().Create<GameEvent>("OnRoundLost");
        knockoutWon = world->assets().Create<GameEvent>("OnGameWonKnockoutVictory");
        heard.push_back(finished->OnRaise.Add([this] { raised.push_back("finished"); }));
        heard.push_back(lost->OnRaise.Add([this] { raised.push_back("lost"); }));
        heard.push_back(knockoutWon->OnRaise.Add([this] { raised.push_back("knockout"); }));
        started = MakeValue<BoolValue>("GameStarted", false);
        over = MakeValue<BoolValue>("GameOver", false);
        victoryFlag = MakeValue<BoolValue>("KnockoutVictory", false);
        onboarding = MakeInt("Onboarding", 1);
        level = MakeInt("PlayerLevel", 4);
        cycle = MakeInt("CycleIndex", 6);
        victories = MakeInt("VictoriesInARow", 2);
        knockout->Chose12RandomEnemies();
        MakeReferee();
    }

    void MakeReferee() {
        // The referee wakes when the batch goes out of scope, after the fields below are set. It
        // clears the flags through these pointers on waking, so they have to be in place by then.
        sk::World::WakeBatch batch(*world);
        referee = world->CreateGameObject("Referee")->AddComponent<GameManager>();
        referee->OnRoundFinished = finished;
        referee->OnRoundLost = lost;
        referee->OnGameWonKnockoutVictory = knockoutWon;
        referee->knockoutData = knockout;
        referee->gameStartedBool = started;
        referee->gameOverBool = over;
        referee->OnKnockoutVictoryBool = victoryFlag;
        referee->onboarding = onboarding;
        referee->playerLevel = level;
        referee->circleValue = cycle;
        referee->currentVictories = victories;
    }

    void Report(testing::FakeFighter* f) { referee->AddRemoveLiveDeadOponents(f); }
    // The dead mark has to come before the report, because the same call adds a living fighter and
    // removes a dead one.
    void Kill(testing::FakeFighter* f) {
        f->dead = true;
        Report(f);
    }

    GameEvent *finished, *lost, *knockoutWon;
    BoolValue *started, *over, *victoryFlag;
    IntValue *onboarding, *level, *cycle, *victories;
    // Points at the referee made last; calling MakeReferee again leaves the earlier one in the
    // world.
    GameManager* referee = nullptr;
    // Raises in the order they came. Tests mostly compare the whole list, so an extra or repeated
    // event fails them too.
    std::vector<std::string> raised;
    std::vector<sk::Connection> heard;
};

TEST_F(Referee, WakingClearsTheRoundFlagsInOrder) {
    std::vector<std::string> order;
    // The flags are set before the listeners are added, so the order list holds just the changes
    // made by the new referee's waking.
    started->Value = over->Value = victoryFlag->Value = true;
    heard.push_back(victoryFlag->MyValueChanged.Add([&](bool) { order.push_back("victory"); }));
    heard.push_back(over->MyValueChanged.Add([&](bool) { order.push_back("over"); }));
    heard.push_back(started->MyValueChanged.Add([&](bool) { order.push_back("started"); }));
    MakeReferee();
    EXPECT_EQ(order, (std::vector<std::string>{"victory", "over", "started"}));
    EXPECT_FALSE(started->Value || over->Value || victoryFlag->Value);
}

TEST_F(Referee, ThePlayerAloneIsNoWinAndOneOfThreeDyingDecidesNothing) {
    auto* player = Fighter(true);
    auto* a = Fighter(false);
    auto* b = Fighter(false);
    Report(player);
    EXPECT_FALSE(referee->measureVIctory());
    EXPECT_FALSE(over->Value);
    Report(a);
    Report(b);
    Report(a);  // a second alive report adds nothing
    // The list counts the player too, despite its name: player, a and b make 3.
    EXPECT_EQ(referee->liveOpponentsInRound().size(), 3u);
    Kill(a);
    EXPECT_EQ(referee->liveOpponentsInRound().size(), 2u);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(over->Value);
}

TEST_F(Referee, ARoundWonBeforeTheLastOnePaysAStreak) {
    auto* player = Fighter(true);
    auto* a = Fighter(false);
    Report(player);
    Report(a);
    // With a gone the player stands alone, which wins the round. The roster still has 12
    // survivors, so this is a plain round win: the streak goes from 2 to 3 and the level stays at
    // 4.
    Kill(a);
    EXPECT_TRUE(over->Value);
    EXPECT_EQ(raised, std::vector<std::string>{"finished"});
    EXPECT_EQ(victories->Value, 3);
    EXPECT_EQ(level->Value, 4);
    EXPECT_FALSE(victoryFlag->Value);

    // Later reports still count: a repeated death report re-runs the check; a player death loses.
    Report(a);
    EXPECT_EQ(raised, (std::vector<std::string>{"finished", "finished"}));
    Kill(player);
    EXPECT_EQ(raised.back(), "lost");
    EXPECT_EQ(victories->Value, 0);
}

TEST_F(Referee, ThePlayerDyingLosesOnceAndLeavesGameOverAlone) {
    auto* player = Fighter(true);
    auto* a = Fighter(false);
    auto* b = Fighter(false);
    for (auto* f : {player, a, b}) Report(f);
    // Two opponents are still standing, so the round itself is not over: the loss is raised and
    // the streak drops from 2 to 0, while the GameOver flag waits for the last fighter.
    Kill(player);
    EXPECT_EQ(raised, std::vector<std::string>{"lost"});
    EXPECT_EQ(victories->Value, 0);
    EXPECT_FALSE(over->Value);
    // The survivors fighting on: the last one standing ends the round, with no player win.
    Kill(a);
    EXPECT_TRUE(over->Value);
    EXPECT_EQ(raised, std::vector<std::string>{"lost"});
}

TEST_F(Referee, TheTournamentsLastRoundIsAKnockoutVictory) {
    // Three survivors (the player and two opponents) against three round slots.
    int left = 0;
    // The first two opponents get false and the other nine true. With the player, who is skipped,
    // that leaves 3 survivors, as many as the round has slots, which makes this round the last.
    for (EnemyDatas& e : knockout->allArenaEnemies)
        if (!e.player) e.defeated = left++ >= 2;
    ASSERT_EQ(referee->CheckAllKnockoutSurvivors(), 3);
    auto* player = Fighter(true);
    auto* a = Fighter(false);
    Report(player);
    Report(a);
    Kill(a);
    EXPECT_EQ(raised, std::vector<std::string>{"knockout"});
    EXPECT_EQ(level->Value, 5);
    EXPECT_EQ(cycle->Value, 7);
    EXPECT_EQ(victories->Value, 2);  // a knockout victory keeps the streak
    EXPECT_TRUE(victoryFlag->Value);
    EXPECT_EQ(sk::RatingPrompt::Of(*world).significantEvents(), 1);
}

TEST_F(Referee, WinningTheOnboardingRoundResetsTheRosterWhateverItHeld) {
    // Set after the referee has woken, so the test also needs the value to be read when the round
    // is decided. The roster is still a full one of 12, yet the win counts as a knockout.
    onboarding->Value = 0;
    auto* player = Fighter(true);
    auto* a = Fighter(false);
    Report(player);
    Report(a);
    Kill(a);
    EXPECT_EQ(raised, std::vector<std::string>{"knockout"});
    EXPECT_EQ(onboarding->Value, 1);
    EXPECT_EQ(level->Value, 5);
    EXPECT_EQ(cycle->Value, 7);
    EXPECT_FALSE(victoryFlag->Value);
    for (const EnemyDatas& e : knockout->allArenaEnemies) EXPECT_EQ(e.myId, -1);
    EXPECT_EQ(sk::RatingPrompt::Of(*world).significantEvents(), 0);  // onboarding does not count
}

// Builds nothing but writes down which scenes it was asked for.
class ScenesAskedFor : public sk::SceneBuilder {
public:
    // Build indices in the order they were asked for; a second load would show up as a second
    // entry.
    std::vector<int> built;
    int sceneCount() const override { return 3; }
    std::string scenePath(int buildIndex) const override { return "scene" + std::to_string(buildIndex); }
    // Returning true reports the scene as built although nothing was put in it.
    bool Build(sk::World&, sk::Scene& scene) override {
        built.push_back(scene.buildIndex);
        return true;
    }
};

TEST_F(Referee, RestartLoadsTheGameSceneAgain) {
    ScenesAskedFor scenes;
    world->scenes().setBuilder(&scenes);
    // A Ref turns false once its object is destroyed, which the raw referee pointer cannot show.
    // After the reload that pointer must not be used.
    sk::Ref<GameManager> oldRound(referee);
    referee->RestartLevel();
    world->RunFrames(1);
    EXPECT_EQ(scenes.built, std::vector<int>{0}) << "the game scene, once";
    EXPECT_FALSE(oldRound) << "the round that asked goes with its scene";
    // The builder is a local of this test while the world belongs to the fixture and outlives it,
    // so the world must let go of the pointer first.
    world->scenes().setBuilder(nullptr);
}

}  // namespace
}  // namespace game
