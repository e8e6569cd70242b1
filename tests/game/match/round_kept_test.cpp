// A won round is saved before its world can go: the board applies it a few seconds after it
// opens, and a restart or a quit inside that wait must not lose it. And a saved roster never
// spawns more fighters than the tournament has.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/game_event.h"
#include "game/core/save_json.h"
#include "game/core/save_keeper.h"
#include "game/match/knockout_data.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

class RoundKept : public testing::ShippedGame {
protected:
    // A player past the onboarding round, in a fresh tournament, who has just won a round.
    void WinARound() {
        Run();
        Asset<IntValue>("Onboarding")->Value = 1;
        auto* roster = Asset<KnockoutData>("Knockout");
        roster->ResetMyData();
        roster->Chose12RandomEnemies();  // saved
        ASSERT_EQ(roster->GetSurvivors(), 12);
        Asset<GameEvent>("OnRoundFinished")->Raise();
        world->RunSeconds(1);  // the board waits 3 s before it knocks the round out
        ASSERT_EQ(roster->GetSurvivors(), 12);
    }
    int SavedSurvivors() {
        DataRaw stored;
        std::string problem;
        EXPECT_TRUE(RecordFromJson(std::string_view(Stored()), stored, problem)) << problem;
        for (const SaveDataHolder& entry : stored.saveDataHolders)
            if (entry.name == kFightersRecordName) {
                EnemyDataSavableJsonHolder roster;
                EXPECT_TRUE(RecordFromJson(std::string_view(entry.jsondata), roster, problem)) << problem;
                int survivors = 0;
                for (const EnemyDatas& e : roster.ArenaFighters) survivors += !e.defeated;
                return survivors;
            }
        ADD_FAILURE() << "no roster in the record";
        return -1;
    }
};

TEST_F(RoundKept, QuittingInsideTheBoardsWaitKeepsTheRound) {
    WinARound();
    EXPECT_TRUE(QuitGame(*world));
    EXPECT_EQ(SavedSurvivors(), 9);
    Restart();
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->GetSurvivors(), 9) << "the next start has the round";
}

TEST_F(RoundKept, ARestartInsideTheBoardsWaitKeepsTheRound) {
    WinARound();
    world->scenes().LoadScene(0);  // the restart button
    world->RunFrames(3);
    EXPECT_EQ(SavedSurvivors(), 9);
    Restart();
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->GetSurvivors(), 9);
}

// A roster of a thousand fighters used to be spawned (and saved back); it is cut to the
// tournament's twelve, and the record repaired.
TEST_F(RoundKept, ASavedRosterIsCutToTheTournamentsSize) {
    Run();
    auto* roster = Asset<KnockoutData>("Knockout");
    roster->ResetMyData();
    roster->Chose12RandomEnemies();
    EnemyDataSavableJsonHolder huge{roster->roundEnemies, roster->allArenaEnemies};
    for (int i = 0; i < 988; ++i) huge.ArenaFighters.push_back({false, false, 3});
    for (int i = 0; i < 50; ++i) huge.roundFighters.push_back({false, false, 4});
    const auto drawn = roster->allArenaEnemies;
    const auto round = roster->roundEnemies;
    std::string text = Stored();
    const std::string old = roster->GetMyData().jsondata;
    const std::string escapedOld = ToCompactJson(sk::Json(old));
    const std::string escapedNew = ToCompactJson(sk::Json(RecordToJson(huge)));
    text.replace(text.find(escapedOld), escapedOld.size(), escapedNew);
    prefs->SetString(kJsonDataKey, text);

    sk::LogCapture log;
    Restart();
    roster = Asset<KnockoutData>("Knockout");
    EXPECT_EQ(roster->allArenaEnemies, drawn) << "the first twelve, as they were";
    EXPECT_EQ(roster->roundEnemies, round);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "holds 1000 roster entries, but the tournament has 12"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "holds 53 round slots, but the tournament has 3"));
    EXPECT_EQ(Stored().find(escapedNew), std::string::npos) << "the record is repaired";
    EXPECT_NE(Stored().find(ToCompactJson(sk::Json(roster->GetMyData().jsondata))), std::string::npos);
}

}  // namespace
}  // namespace game
