/*
 * Puts a stored record, or nothing, into the preferences, starts the shipped game on it and checks
 * what was loaded and what was written back. The record has to go in before Run, which loads the
 * content and plays the first frames. Values are then read from the world's assets and compared
 * with the text that Stored returns. A Restart afterwards shows whether the next start sees the
 * saved state.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/core/save_json.h"
#include "game/match/knockout_data.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

// What the first release stored: its five values and nothing else.
constexpr const char* kFirstReleaseRecord =
    R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":250}"},)"
    R"({"name":"PlayerLevel","jsondata":"{\"Name\":\"PlayerLevel\",\"Value\":3}"},)"
    R"({"name":"CycleIndex","jsondata":"{\"Name\":\"CycleIndex\",\"Value\":3}"},)"
    R"({"name":"VictoriesInARow","jsondata":"{\"Name\":\"VictoriesInARow\",\"Value\":1}"},)"
    R"({"name":"Onboarding","jsondata":"{\"Name\":\"Onboarding\",\"Value\":1}"}]})";

class OldSave : public testing::ShippedGame {};

TEST_F(OldSave, AFirstReleaseSaveKeepsItsValuesAndGetsARosterDrawnAndSaved) {
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, kFirstReleaseRecord);
    Run();

    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 250);
    EXPECT_EQ(Asset<IntValue>("PlayerLevel")->Value, 3);
    EXPECT_EQ(Asset<IntValue>("CycleIndex")->Value, 3);
    EXPECT_EQ(Asset<IntValue>("VictoriesInARow")->Value, 1);
    EXPECT_EQ(Asset<IntValue>("Onboarding")->Value, 1);
    EXPECT_EQ(Asset<IntValue>("DamageLevel")->Value, 0);

    auto* roster = Asset<KnockoutData>("Knockout");
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->allArenaEnemies.size(), 12u);
    std::set<int> ids;
    int players = 0;
    for (const EnemyDatas& e : roster->allArenaEnemies) {
        ids.insert(e.myId);
        // The flag is added as 0 or 1, so the sum counts the entries marked as the player.
        players += e.player;
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(ids.size(), 12u);
    // The set is ordered, so its first element is the lowest id. An undrawn slot holds -1 and
    // would show up here.
    EXPECT_EQ(*ids.begin(), 0);
    for (const EnemyDatas& slot : roster->roundEnemies) EXPECT_GE(slot.myId, 0);

    // The record now holds every container, the old five first and unchanged.
    DataRaw stored;
    std::string problem;
    ASSERT_TRUE(RecordFromJson(std::string_view(Stored()), stored, problem)) << problem;
    const auto* store = world->FindObjectOfType<DataCenter>();
    ASSERT_EQ(stored.saveDataHolders.size(), store->dataContainers.size());
    const char* names[] = {"Coins", "PlayerLevel", "CycleIndex", "VictoriesInARow", "Onboarding"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored.saveDataHolders[i].name, names[i]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing ]} is cut off because further containers follow the fifth entry inside the same
    // array.
    EXPECT_EQ(Stored().rfind(std::string(kFirstReleaseRecord).substr(0, std::string(kFirstReleaseRecord).size() - 2), 0), 0u);
    bool found = false;
    for (const auto& r : stored.saveDataHolders)
        if (r.name == "fighters") {
            found = true;
            EXPECT_EQ(r.jsondata, roster->GetMyData().jsondata);
        }
    EXPECT_TRUE(found);

    // The next start loads that roster as it was drawn.
    const auto drawn = roster->allArenaEnemies;
    // Both arrays are copied by value before Restart drops the content, and the asset is looked up
    // again afterwards.
    const auto round = roster->roundEnemies;
    Restart();
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->allArenaEnemies, drawn);
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->roundEnemies, round);
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 250);
}

TEST_F(OldSave, AFreshInstallationStartsWithAnEmptyRosterForTheOnboardingRound) {
    Run();
    auto* roster = Asset<KnockoutData>("Knockout");
    EXPECT_EQ(Asset<IntValue>("Onboarding")->Value, 0);
    // An id of -1 marks a slot nobody has been drawn into.
    for (const EnemyDatas& e : roster->allArenaEnemies) EXPECT_EQ(e.myId, -1);
    // Loaded again, the empty roster becomes a tournament.
    Restart();
    EXPECT_GE(Asset<KnockoutData>("Knockout")->allArenaEnemies[0].myId, 0);
}

}  // namespace
}  // namespace game
