// What kills and knockout victories pay on the shipped content: the player's income, read from
// the Income upgrade's level at the moment of paying.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"
#include "game/economy/upgrade_scriptable.h"
#include "game/match/enemy_spawner.h"
#include "game/match/score_manager.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

class Income : public testing::ShippedGame {
protected:
    ScoreManager* Score() const { return world->FindObjectOfType<ScoreManager>(); }
    int Coins() const { return Asset<IntValue>("Coins")->Value; }

    // The round's opponents in play, as the round's start makes them.
    std::vector<ITarget*> StartRound() {
        world->RunSeconds(0.6f);  // opponents come 0.04 s in, the onboarding one 0.5 s in
        Asset<BoolValue>("GameStarted")->MyValue(true);
        world->RunSeconds(0.4f);  // health components take their start health 0.3 s in
        std::vector<ITarget*> opponents;
        for (auto& e : world->FindObjectOfType<EnemySpawner>()->spawned())
            if (e) opponents.push_back(e->GetComponent<ITarget>());
        return opponents;
    }
    // A tournament round's scene, loaded as the game loads the next round (which loads the
    // saved progress first).
    void NextTournamentRound() {
        Asset<IntValue>("Onboarding")->MyValue(1);
        Asset<GameEvent>("OnSaveRequested")->Raise();
        world->scenes().LoadScene(0);
        world->RunFrames(3);
    }
    // Shot down by the player: the hit the player's bullet makes, big enough to kill.
    void KillByThePlayer(ITarget* opponent) {
        sk::GameObject* player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        ITarget* shooter = player->GetComponent<ITarget>();
        ASSERT_NE(shooter, nullptr);
        ASSERT_FALSE(opponent->Dead());
        opponent->HitMe(100000, shooter);
        ASSERT_TRUE(opponent->Dead());
    }
};

TEST_F(Income, LevelZeroPaysTheFixedAmountsAndEachLevelToFivePaysTenPercentMore) {
    Run();
    ScoreManager* score = Score();
    ASSERT_NE(score, nullptr);
    IntValue* income = Asset<IntValue>("MoneyLevel");
    ASSERT_EQ(income->Value, 0);
    EXPECT_EQ(score->KillPay(), 100);

    // The onboarding round's scene pays one kill's worth for its victory, a tournament's three.
    int before = Coins();
    score->ScoreKnockoutVictory();
    EXPECT_EQ(Coins() - before, 100);
    NextTournamentRound();
    score = Score();
    before = Coins();
    score->ScoreKnockoutVictory();
    EXPECT_EQ(Coins() - before, 300);

    int last = score->KillPay();
    for (int level = 1; level <= 5; ++level) {
        income->MyValue(level);
        const int pay = score->KillPay();
        EXPECT_GE(pay * 10, last * 11) << "level " << level << " pays " << pay << " after " << last;
        last = pay;
    }
}

TEST_F(Income, AnIncomeLevelBoughtRaisesWhatTheNextKillPays) {
    Run();
    NextTournamentRound();
    std::vector<ITarget*> opponents = StartRound();
    ASSERT_GE(opponents.size(), 2u);
    int before = Coins();
    KillByThePlayer(opponents[0]);
    EXPECT_EQ(Coins() - before, 100) << "a kill at level 0";

    // The next round, after buying one Income level on the start screen.
    NextTournamentRound();
    auto* upgrade = Asset<UpgradeScriptable>("MoneyUpgrade");
    Asset<IntValue>("Coins")->MyValue(100000);
    upgrade->Upgrade();
    ASSERT_EQ(Asset<IntValue>("MoneyLevel")->Value, 1);
    opponents = StartRound();
    ASSERT_GE(opponents.size(), 2u);
    before = Coins();
    KillByThePlayer(opponents[0]);
    const int levelOnePay = Asset<UpgradeProgressionCurveInt>("MoneyIncome")->GetValueAtLevel(1);
    EXPECT_GT(levelOnePay, 100);
    EXPECT_EQ(Coins() - before, levelOnePay);
    before = Coins();
    KillByThePlayer(opponents[1]);
    EXPECT_EQ(Coins() - before, levelOnePay) << "every kill of the round pays the level bought";
}

}  // namespace
}  // namespace game
