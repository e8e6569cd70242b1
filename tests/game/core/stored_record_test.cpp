// Records that this game cannot read whole, or reads only in part, are kept aside before a save
// writes over them; values read from a save stay inside what the game can use.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "game/combat/abilities_reader.h"
#include "game/core/kept_records.h"
#include "game/core/curve_reader.h"
#include "game/match/score_manager.h"
#include "tests/game/core/core_fixture.h"
#include "tests/support/store_damage.h"

namespace game {
namespace {

using testing::Entry;
using testing::Record;

class StoredRecords : public testing::CoreWorld {
protected:
    // One case of a table: `text` stored as the last save (then `alter`ed on disk, if given), a
    // store woken over one counter "Coins" at 7, and `check` shown the counter, the store and the
    // log. The store is emptied and the world made anew for the next case.
    void FromStored(const std::string& text, const std::function<void()>& alter,
                    const std::function<void(IntValue& coins, DataCenter& store, sk::LogCapture& log)>& check) {
        prefs->SetInt(kFreshBuildKey, 1);
        prefs->SetString(kJsonDataKey, text);
        if (alter) alter();
        IntValue* coins = MakeInt("Coins", 7);
        sk::LogCapture log;
        DataCenter* store = MakeStore({coins});
        check(*coins, *store, log);
        prefs->DeleteAll();
        RestartWorld();
    }
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A row of a kind this game never writes used to read as a missing record, and the wake's
// save wrote defaults over it with no copy and no word.
TEST_F(StoredRecords, ARecordOfAnUnknownKindIsKeptAsideNotOverwritten) {
    for (int kind : {3, -1}) {
        SCOPED_TRACE(kind);
        FromStored(
            Record({Entry("Coins", 99)}),
            [&] { sk::testing::SetStoredKind(dir / sk::kPreferencesFile, kJsonDataKey, kind); },
            [&](IntValue& coins, DataCenter&, sk::LogCapture& log) {
                EXPECT_EQ(coins.Value, 7);
                EXPECT_EQ(prefs->KindOf(kUnreadableJsonDataKey), sk::Preferences::Kind::Unknown);
                EXPECT_TRUE(prefs->SameValue(kUnreadableJsonDataKey, kUnreadableJsonDataKey));
                EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "stored as a kind this game does not know"));
                EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "kept under \"JsonData.unreadable\""));
                EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
            });
    }
}

// Which of two values under one name was meant cannot be told: the record is unreadable.
TEST_F(StoredRecords, AMemberGivenTwiceMakesTheRecordUnreadable) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;
    } cases[] = {
        {"the list twice, the second empty",
         R"({"saveDataHolders":[)" + Entry("Coins", 99) + R"(],"saveDataHolders":[]})", "\"saveDataHolders\""},
        {"an entry's name twice", R"({"saveDataHolders":[{"name":"Coins","name":"X","jsondata":"{}"}]})", "\"name\""},
        {"a value twice inside its record",
         R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":99,\"Value\":0}"}]})",
         "\"Value\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FromStored(c.text, nullptr, [&](IntValue& coins, DataCenter& store, sk::LogCapture& log) {
            store.SaveUsingSaveDataHolder();
            EXPECT_EQ(coins.Value, 7);
            EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), c.text);
            EXPECT_TRUE(log.Contains(sk::LogLevel::Error, std::string("the member ") + c.where + " is given twice"));
            EXPECT_TRUE(log.Contains(sk::LogLevel::Error, std::string("it is kept under \"") + kUnreadableJsonDataKey + "\""));
            EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
        });
    }
}

// What the next save would leave out (entries past the containers, members this game does not
// know) is kept, as the text was, before that save. An entry with a member of its own is not
// read at all, and kept as unreadable.
TEST_F(StoredRecords, WhatTheNextSaveLeavesOutIsKeptAsideFirst) {
    struct Case {
        const char* what;
        std::string text;
        const char* named;
        const char* keptUnder;
        int loaded;
    } cases[] = {
        {"more entries than containers", Record({Entry("Coins", 99), Entry("Gems", 5)}), "1 entries more than the 1",
         kExtraJsonDataKey, 99},
        {"a member at the top", R"({"version":2,"saveDataHolders":[)" + Entry("Coins", 99) + "]}", "/version",
         kExtraJsonDataKey, 99},
        {"a member inside a record",
         R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":99,\"Bonus\":3}"}]})",
         "/saveDataHolders/0/jsondata/Bonus", kExtraJsonDataKey, 99},
        {"a member of an entry",
         R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":99}","at":1}]})",
         "unknown field \"at\"", kUnreadableJsonDataKey, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FromStored(c.text, nullptr, [&](IntValue& coins, DataCenter& store, sk::LogCapture& log) {
            EXPECT_EQ(coins.Value, c.loaded);
            store.SaveUsingSaveDataHolder();
            EXPECT_EQ(prefs->GetString(c.keptUnder), c.text);
            EXPECT_TRUE(log.Contains(sk::LogLevel::Error, c.named));
            EXPECT_TRUE(log.Contains(sk::LogLevel::Error, std::string("kept under \"") + c.keptUnder + "\""));
            EXPECT_EQ(Stored(), Record({Entry("Coins", c.loaded)}));
        });
    }
    // A record that holds nothing more is not copied.
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, Record({Entry("Coins", 99)}));
    MakeStore({MakeInt("Coins", 7)})->SaveUsingSaveDataHolder();
    EXPECT_FALSE(prefs->HasKey(kExtraJsonDataKey));
}

TEST_F(StoredRecords, AnEmptyStoreFileStartsFreshAndSaysSo) {
    world->setPreferences(nullptr);
    prefs.reset();
    std::filesystem::remove(dir / (std::string(sk::kPreferencesFile) + "-wal"));
    std::ofstream(dir / sk::kPreferencesFile, std::ios::trunc).close();
    sk::LogCapture log;
    OpenPreferences();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "was an empty file (0 bytes)"));
    IntValue* coins = MakeInt("Coins", 7, /*defaultValue=*/3);
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 3);
    EXPECT_EQ(prefs->GetInt(kFreshBuildKey), 1);
}

// Levels and counters below their least value load as it: a negative level places no arena.
TEST_F(StoredRecords, AValueBelowItsLeastLoadsAsIt) {
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, Record({Entry("PlayerLevel", -5), Entry("Streak", -5)}));
    IntValue* level = MakeInt("PlayerLevel", 1);
    level->savedMinimum = 0;
    IntValue* streak = MakeInt("Streak", 1);
    sk::LogCapture log;
    MakeStore({level, streak});
    EXPECT_EQ(level->Value, 0);
    EXPECT_EQ(streak->Value, -5) << "no least value set: as stored";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "\"PlayerLevel\" holds -5, below its least value 0"));
}

// Counters stop at the top instead of wrapping to about minus two billion.
TEST_F(StoredRecords, CountersSaturateInsteadOfWrapping) {
    struct Case {
        int32_t from, add, expected;
    } cases[] = {{kMax, 1, kMax}, {kMax - 50, 100, kMax}, {kMin, -1, kMin}, {5, -7, -2}, {kMax, -1, kMax - 1}};
    IntValue* value = MakeInt("Counter");
    for (const Case& c : cases) {
        value->Value = c.from;
        value->Add(c.add);
        EXPECT_EQ(value->Value, c.expected) << c.from << " + " << c.add;
    }
    value->Value = kMax;
    value->AutoIncreaseByOne();
    EXPECT_EQ(value->Value, kMax);
    sk::LogCapture log;
    value->IncreaseBy(10);
    EXPECT_EQ(value->Value, kMax);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "IncreaseBy on \"Counter\": no save store is loaded"));

    // A kill at the top: coins, round kills and career kills all stay there.
    IntValue* coins = MakeInt("Coins", kMax);
    IntValue* kills = MakeInt("Kills", kMax);
    IntValue* career = MakeInt("Career", kMax);
    auto* score = world->CreateGameObject("Score")->AddComponent<ScoreManager>();
    score->mainScore = coins;
    score->ingameKills = kills;
    score->totalCareerKills = career;
    score->ScoreKill();
    score->ScoreKnockoutVictory();
    EXPECT_EQ(coins->Value, kMax);
    EXPECT_EQ(kills->Value, kMax);
    EXPECT_EQ(career->Value, kMax);
}

// Opponents' difficulty at the top level with a run of victories: it used to wrap negative and
// be cut to 0, the weakest opponent of all.
TEST_F(StoredRecords, OpponentDifficultyAtTheTopLevelStaysAtTheTop) {
    IntValue* level = MakeInt("Level", kMax);
    IntValue* victories = MakeInt("Victories", kMax);
    auto reader = [&] {
        auto curve = std::make_unique<CurveReader>();
        curve->level = level;
        CurveReader* raw = curve.get();
        world->assets().Add(std::move(curve));
        return raw;
    };
    auto* ai = world->CreateGameObject("Opponent")->AddComponent<aiAbilityReader>();
    ai->Damage = reader();
    ai->Health = reader();
    ai->currentVictories = victories;
    for (int32_t slot : {1, 2}) {
        ai->ComputeLevels(slot);
        EXPECT_EQ(ai->difficultyLevelDmg(), kMax) << "slot " << slot;
        EXPECT_EQ(ai->difficultyLevelHP(), kMax) << "slot " << slot;
    }
}

// A first-run flag of the wrong kind runs the reset; the record it found is kept, listed with
// what it holds, and can be put back, with the record it replaces kept in its turn.
TEST_F(StoredRecords, ARecordKeptAtAResetIsListedAndRestored) {
    const std::string before = Record({Entry("Coins", 99), Entry("PlayerLevel", 3)});
    prefs->SetString(kFreshBuildKey, "1");  // text, not the integer the game writes
    prefs->SetString(kJsonDataKey, before);
    prefs->SetString(kUnreadableJsonDataKey, "broken");
    IntValue* coins = MakeInt("Coins", 7);
    IntValue* level = MakeInt("PlayerLevel", 7);
    MakeStore({coins, level});
    ASSERT_EQ(coins->Value, 0) << "reset";
    const std::string fresh = Stored();

    const auto kept = ListKeptRecords(*prefs);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "JsonData.beforeReset");
    EXPECT_EQ(kept[0].coins, 99);
    EXPECT_EQ(kept[0].level, 3);
    EXPECT_TRUE(kept[0].problem.empty());
    EXPECT_GT(kept[0].keptAt, 1700000000) << "when it was kept";
    EXPECT_EQ(kept[1].key, "JsonData.unreadable.beforeReset");
    EXPECT_NE(kept[1].problem.find("not valid JSON"), std::string::npos) << kept[1].problem;

    std::string current, error;
    EXPECT_FALSE(RestoreKeptRecord(*prefs, "JsonData.unreadable.beforeReset", current, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(RestoreKeptRecord(*prefs, "vibration", current, error));
    EXPECT_EQ(Stored(), fresh) << "a refused restore changes nothing";

    ASSERT_TRUE(RestoreKeptRecord(*prefs, "JsonData.beforeReset", current, error)) << error;
    EXPECT_EQ(current, kBeforeRestoreJsonDataKey);
    EXPECT_EQ(prefs->GetString(kBeforeRestoreJsonDataKey), fresh);
    EXPECT_EQ(Stored(), before);
    RestartWorld();
    coins = MakeInt("Coins", 7);
    level = MakeInt("PlayerLevel", 7);
    MakeStore({coins, level});
    EXPECT_EQ(coins->Value, 99) << "the next start loads the restored record";
    EXPECT_EQ(level->Value, 3);
}

}  // namespace
}  // namespace game
