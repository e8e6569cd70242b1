#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "game/core/brisko_prefs.h"
#include "game/core/data_master.h"
#include "game/core/save_keeper.h"
#include "tests/game/core/core_fixture.h"
#include "tests/support/store_damage.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <iterator>

namespace game {
namespace {

using testing::Entry;
using testing::Record;

using testing::CoreWorld;
using SaveStore = CoreWorld;

TEST_F(SaveStore, AFreshInstallationResetsWipesAndSavesOneEntryPerContainer) {
    prefs->SetInt("vibration", 1);
    prefs->SetInt("soundOff", 1);  // the settings' switches start afresh with the progress
    prefs->SetString("JsonData", Record({Entry("Coins", 99)}));
    IntValue* coins = MakeInt("Coins", 40, /*defaultValue=*/5);
    FloatValue* fraction = MakeValue<FloatValue>("Fraction", true, 0.75f);
    BoolValue* flag = MakeValue<BoolValue>("Flag", true, true);

    sk::LogCapture log;
    MakeStore({coins, fraction, flag});

    EXPECT_EQ(coins->Value, 5);
    EXPECT_EQ(fraction->Value, 0.0f);
    EXPECT_TRUE(flag->Value);
    const std::string expected =
        R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":5}"},)"
        R"({"name":"Fraction","jsondata":"{\"Name\":\"Fraction\",\"Value\":0}"},)"
        R"({"name":"Flag","jsondata":"{\"Name\":\"Flag\",\"value\":true}"}]})";
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"FRESHBUILD", "JsonData", "JsonData.beforeReset"}))
        << "every other key is wiped";
    EXPECT_EQ(prefs->GetString("JsonData.beforeReset"), Record({Entry("Coins", 99)})) << "what was there is kept";
    EXPECT_EQ(prefs->GetInt(kFreshBuildKey), 1);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "Saved to player prefs: " + expected));
}

TEST_F(SaveStore, LoadsByNameWhenCountsAgreeAndByPositionOtherwise) {
    struct Case {
        const char* what;
        std::vector<std::string> stored;
        std::vector<int> expected;  // A, B, C after the wake; -1..-3 are the values in memory
        bool completed;             // containers without an entry start fresh and are saved at once
    };
    const Case cases[] = {
        {"same names", {Entry("A", 1), Entry("B", 2), Entry("C", 3)}, {1, 2, 3}, false},
        {"entry 2 has another name", {Entry("A", 1), Entry("X", 2), Entry("C", 3)}, {1, -2, 3}, false},
        {"fewer entries load by position", {Entry("X", 1), Entry("Y", 2)}, {1, 2, 0}, true},
        {"more entries load by position", {Entry("C", 1), Entry("B", 2), Entry("A", 3), Entry("D", 4)}, {1, 2, 3}, false},
        {"no entries", {}, {0, 0, 0}, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string suffix = std::to_string(round++);
        prefs->SetInt(kFreshBuildKey, 1);
        prefs->SetString(kJsonDataKey, Record(c.stored));
        // The asset names are what GetMyData reports, so they must match the stored ones.
        IntValue* a = MakeInt("A", -1);
        IntValue* b = MakeInt("B", -2);
        IntValue* cc = MakeInt("C", -3);
        sk::LogCapture log;
        MakeStore({a, b, cc});
        EXPECT_EQ((std::vector<int>{a->Value, b->Value, cc->Value}), c.expected);
        // What the next save would leave out is kept aside, and said.
        EXPECT_EQ(log.Contains(sk::LogLevel::Error, "it is kept under \"JsonData.extra\""), c.stored.size() > 3);
        if (c.completed)
            EXPECT_EQ(Stored(), Record({Entry("A", c.expected[0]), Entry("B", c.expected[1]), Entry("C", c.expected[2])}));
        else
            EXPECT_EQ(Stored(), Record(c.stored)) << "loading a complete record does not save";
        RestartWorld();
    }
}

TEST_F(SaveStore, AnEmptyRecordSavesTheValuesInMemory) {
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, "");
    IntValue* coins = MakeInt("Coins", 7);
    MakeStore({coins});
    // The default is 0, so the 7 that remains shows that no reset ran.
    EXPECT_EQ(coins->Value, 7);
    EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
}

TEST_F(SaveStore, AnUnreadableRecordIsKeptAsideAndTheGameGoesOn) {
    // Reading fails at a different depth in each group: the first two are not valid JSON, the next
    // two have no saveDataHolders, the fifth has a number in place of the list, and the last has
    // an entry whose name is a number.
    const char* cases[] = {
        R"({"saveDataHolders":[{"name":"Coins","jsondata":)",  // cut short
        "not json at all",
        "[1,2,3]",
        "{}",
        R"({"saveDataHolders":5})",
        R"({"saveDataHolders":[{"name":7,"jsondata":"{}"}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        prefs->SetInt(kFreshBuildKey, 1);
        prefs->SetString(kJsonDataKey, text);
        IntValue* coins = MakeInt("Coins", 7);
        sk::LogCapture log;
        MakeStore({coins});
        EXPECT_EQ(coins->Value, 7);
        // The text must be copied aside before the wake saves, because that save replaces it under
        // the main key with Coins at 7.
        EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), text);
        EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "cannot be read"));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "JsonData.unreadable"));
        // Removes the backup too. If it stayed, the next text would find the key taken and go
        // under a numbered one, and the check above would fail.
        prefs->DeleteAll();
        RestartWorld();
    }
}

// Nested(2) gives [[]], so the text is balanced, valid JSON at any depth and only its depth can be
// the reason to refuse it.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A record that nests deeper than any real one is an unreadable record like any other: kept,
// logged, and the game goes on; it used to overflow the stack on every start.
TEST_F(SaveStore, AnOverDeepRecordIsKeptAsideAndTheGameGoesOn) {
    for (int levels : {5000, 100000}) {
        SCOPED_TRACE(levels);
        // The deep value sits under a key that the record does not use, and a good Coins entry
        // follows it. Coins staying at 7 instead of 5 shows that the whole text is refused, not
        // just the deep part.
        const std::string text = R"({"x":)" + Nested(levels) + R"(,"saveDataHolders":[)" + Entry("Coins", 5) + "]}";
        prefs->SetInt(kFreshBuildKey, 1);
        prefs->SetString(kJsonDataKey, text);
        IntValue* coins = MakeInt("Coins", 7);
        sk::LogCapture log;
        MakeStore({coins});
        EXPECT_EQ(coins->Value, 7);
        EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), text);
        EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
        // Each array is the first element of the one around it, so the path is /x followed by a
        // run of /0, of which only the start is compared.
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "nested deeper than 256 levels at /x/0/0"));
        prefs->DeleteAll();
        RestartWorld();
    }
}

// "JsonData" of another kind is as unreadable as bad text: it is kept, with its kind.
TEST_F(SaveStore, ARecordStoredAsANumberIsKeptAside) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        prefs->SetInt(kFreshBuildKey, 1);
        if (kind == 0) prefs->SetInt(kJsonDataKey, 12345);
        else prefs->SetFloat(kJsonDataKey, 2.5f);
        IntValue* coins = MakeInt("Coins", 7);
        sk::LogCapture log;
        MakeStore({coins});
        EXPECT_EQ(coins->Value, 7);
        // The backup is read with the getter of the kind that was stored. 2.5 is exact as a float,
        // so plain equality holds.
        if (kind == 0) {
            EXPECT_EQ(prefs->GetInt(kUnreadableJsonDataKey), 12345);
        } else {
            EXPECT_EQ(prefs->GetFloat(kUnreadableJsonDataKey), 2.5f);
        }
        EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, kind == 0 ? "stored as an integer" : "stored as a float"));
        prefs->DeleteAll();
        RestartWorld();
    }
}

// A damaged first-run flag runs the reset, but what was stored is copied aside first, and
// those copies survive later resets too.
TEST_F(SaveStore, TheFirstRunResetKeepsTheRecordAndItsBackupsAside) {
    const std::string record = Record({Entry("Coins", 99)});
    const int damaged[] = {-1, 0, 2};  // missing, 0, text
    for (int flag : damaged) {
        SCOPED_TRACE(flag);
        // For -1 neither line runs and the flag stays missing. For 2 it holds the text "1", which
        // must not pass for the integer 1.
        if (flag == 0) prefs->SetInt(kFreshBuildKey, 0);
        if (flag == 2) prefs->SetString(kFreshBuildKey, "1");
        prefs->SetString(kJsonDataKey, record);
        prefs->SetString("JsonData.unreadable", "broken");
        prefs->SetString("JsonData.unreadable.2", "broken too");
        prefs->SetString("JsonData.beforeReset", "from an earlier reset");
        prefs->SetInt("vibration", 1);
        IntValue* coins = MakeInt("Coins", 40, /*defaultValue=*/5);
        sk::LogCapture log;
        MakeStore({coins});
        EXPECT_EQ(coins->Value, 5);
        EXPECT_EQ(Stored(), Record({Entry("Coins", 5)}));
        // The two older unreadable backups now have names ending in .beforeReset, and the current
        // record went to .beforeReset.2 because .beforeReset already held another text.
        // "vibration" has no copy. The keys are compared in name order, where "unreadable.2" comes
        // before "unreadable.beforeReset".
        EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"FRESHBUILD", "JsonData", "JsonData.beforeReset",
                                                           "JsonData.beforeReset.2", "JsonData.unreadable.2.beforeReset",
                                                           "JsonData.unreadable.beforeReset"}));
        EXPECT_EQ(prefs->GetString("JsonData.beforeReset"), "from an earlier reset");
        EXPECT_EQ(prefs->GetString("JsonData.beforeReset.2"), record);
        EXPECT_EQ(prefs->GetString("JsonData.unreadable.beforeReset"), "broken");
        EXPECT_EQ(prefs->GetString("JsonData.unreadable.2.beforeReset"), "broken too");
        EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "it is kept under \"JsonData.beforeReset.2\""));

        // Another reset with the same record keeps one copy, not two.
        prefs->SetInt(kFreshBuildKey, 0);
        // The first reset saved Coins at 5 over the record, so the text with 99 is put back.
        // JsonData.beforeReset.2 already holds that text, and so no third copy may appear.
        prefs->SetString(kJsonDataKey, record);
        RestartWorld();
        MakeStore({MakeInt("Coins", 40, 5)});
        EXPECT_FALSE(prefs->HasKey("JsonData.beforeReset.3"));
        prefs->DeleteAll();
        RestartWorld();
    }
}

// A reset that cannot copy the stored progress aside would lose it: the run goes on with the
// stored progress and saves it as usual, later wakes of the run load it (no reset between two
// rounds), and the next start, able to copy it, keeps it aside and resets.
TEST_F(SaveStore, AResetThatCannotCopyTheProgressAsideIsPutOffAndThePlayerKeepsIt) {
    prefs->SetString(kJsonDataKey, Record({Entry("Coins", 99)}));
    prefs->SetInt("vibration", 1);
    sk::testing::RefuseWritesTo(dir / sk::kPreferencesFile, "%.beforeReset%");
    IntValue* coins = MakeInt("Coins", 40, /*defaultValue=*/5);
    sk::LogCapture log;
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 99) << "the stored progress loads";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "copy to 'JsonData.beforeReset' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "could not copy it aside"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the first-run reset is put off until the next start"));
    EXPECT_FALSE(prefs->writesHeld());
    EXPECT_FALSE(prefs->HasKey(kFreshBuildKey));
    EXPECT_EQ(prefs->GetInt("vibration"), 1) << "nothing is wiped";

    coins->IncreaseBy(1);
    EXPECT_EQ(Stored(), Record({Entry("Coins", 100)})) << "this run's progress is saved";
    MakeStore({coins});  // the next round's scene
    EXPECT_EQ(coins->Value, 100);
    EXPECT_EQ(SaveKeeper::Of(*world).message(), "");

    sk::testing::AllowWrites(dir / sk::kPreferencesFile);
    RestartWorld();
    coins = MakeInt("Coins", 40, 5);
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 5);
    EXPECT_EQ(prefs->GetString("JsonData.beforeReset"), Record({Entry("Coins", 100)}));
    EXPECT_EQ(prefs->GetInt(kFreshBuildKey), 1);
}

// A good reset whose first-run mark the store refuses: the reset is not done again, neither by
// the next round's scene (which used to wipe the run's progress again) nor, once the mark is
// written on a later try, by the next start.
TEST_F(SaveStore, AResetWhoseMarkCannotBeWrittenIsNotDoneTwice) {
    prefs->SetString(kJsonDataKey, Record({Entry("Coins", 99)}));
    sk::testing::RefuseWritesTo(dir / sk::kPreferencesFile, kFreshBuildKey);
    IntValue* coins = MakeInt("Coins", 40, /*defaultValue=*/5);
    sk::LogCapture log;
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 5) << "the reset itself is done";
    EXPECT_EQ(prefs->GetString("JsonData.beforeReset"), Record({Entry("Coins", 99)}));
    EXPECT_FALSE(prefs->HasKey(kFreshBuildKey));
    EXPECT_TRUE(SaveKeeper::Of(*world).setUpMarkOwed());
    EXPECT_EQ(SaveKeeper::Of(*world).message(), "Progress is not being saved");
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "set 'FRESHBUILD' failed"));

    coins->IncreaseBy(3);
    EXPECT_EQ(Stored(), Record({Entry("Coins", 8)})) << "the record is saved all the same";
    MakeStore({coins});  // the next round's scene
    EXPECT_EQ(coins->Value, 8) << "no second reset";
    EXPECT_FALSE(prefs->HasKey("JsonData.beforeReset.2"));

    sk::testing::AllowWrites(dir / sk::kPreferencesFile);
    world->RunSeconds(static_cast<float>(SaveKeeper::kRetrySeconds) + 0.1f);
    EXPECT_EQ(prefs->GetInt(kFreshBuildKey), 1) << "written on a later try";
    EXPECT_FALSE(SaveKeeper::Of(*world).setUpMarkOwed());
    EXPECT_EQ(SaveKeeper::Of(*world).message(), "");

    RestartWorld();
    coins = MakeInt("Coins", 40, 5);
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 8) << "the next start loads, it does not reset";
    EXPECT_FALSE(prefs->HasKey("JsonData.beforeReset.2"));
    // Each refused try said so.
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "set 'FRESHBUILD' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Progress is not being saved"));
}

// Quitting while the mark is still refused says that the next start resets again.
TEST_F(SaveStore, QuittingWithTheMarkUnwrittenSaysTheNextStartResetsAgain) {
    sk::testing::RefuseWritesTo(dir / sk::kPreferencesFile, kFreshBuildKey);
    sk::LogCapture log;
    MakeStore({MakeInt("Coins", 40, 5)});
    EXPECT_FALSE(QuitGame(*world));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the first-run mark \"FRESHBUILD\" could not be written"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the next start resets the progress again"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "set 'FRESHBUILD' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Progress is not being saved"));
    sk::testing::AllowWrites(dir / sk::kPreferencesFile);
}

// A store that fails to read is not an empty store: nothing is reset or written over it in that
// run, and the game goes on with the values in memory.
TEST_F(SaveStore, AStoreThatFailsToReadIsNeverWrittenOver) {
    for (int i = 0; i < 40; ++i) prefs->SetString("filler" + std::to_string(i), std::string(200, 'x'));
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, Record({Entry("Coins", 99)}));
    world->setPreferences(nullptr);
    prefs.reset();
    const auto file = dir / sk::kPreferencesFile;
    sk::testing::DamageStorePages(file);
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();

    OpenPreferences();
    IntValue* coins = MakeInt("Coins", 7, /*defaultValue=*/5);
    sk::LogCapture log;
    DataCenter* store = MakeStore({coins});
    EXPECT_EQ(coins->Value, 7) << "neither loaded nor reset";
    EXPECT_TRUE(prefs->readFailed());
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "reading 'FRESHBUILD' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "nothing more is written to"));
    coins->IncreaseBy(1);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Progress is not being saved: the saved progress could not be read"));
    store->ResetData();
    MakeStore({coins});  // the next scene's store
    EXPECT_EQ(coins->Value, 5) << "the reset still resets the values in memory";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "progress is not saved"));
    EXPECT_EQ(log.Count("the preferences store could not be read"), 2u) << "said by each scene's store";
    world.reset();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the game ends with progress that was never saved"));
    EXPECT_TRUE(log.Contains(R"(lost: {"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":5}"}]})"));
    prefs.reset();
    EXPECT_TRUE(bytes() == before) << "the damaged file is left exactly as it was";
}

// When the unreadable text cannot be backed up, no save of that run may overwrite it: not the
// wake's, not a later one, not the next scene's.
TEST_F(SaveStore, AnUnconfirmedBackupHoldsEverySaveOfTheRun) {
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, "broken");
    sk::testing::RefuseWritesTo(dir / sk::kPreferencesFile, "JsonData.unreadable%");
    IntValue* coins = MakeInt("Coins", 7);
    sk::LogCapture log;
    DataCenter* store = MakeStore({coins});
    coins->IncreaseBy(1);
    store->SaveUsingSaveDataHolder();
    MakeStore({coins})->SaveUsingSaveDataHolder();
    EXPECT_EQ(Stored(), "broken");
    EXPECT_EQ(coins->Value, 8);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "DataCenter: Progress is not being saved;"));

    sk::testing::AllowWrites(dir / sk::kPreferencesFile);
    RestartWorld();  // the next run backs it up and saves
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the game ends with progress that was never saved"));
    // Each of the run's five saves (two wakes, the increase, two asked for) and its last word
    // tried the backup again, and said why nothing was saved.
    EXPECT_EQ(log.Count("copy to 'JsonData.unreadable' failed"), 6u);
    EXPECT_EQ(log.Count("could not be backed up; it is left as it is and nothing is saved"), 6u);
    coins = MakeInt("Coins", 3);
    MakeStore({coins});
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "it is kept under \"JsonData.unreadable\""));
    EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), "broken");
    EXPECT_EQ(Stored(), Record({Entry("Coins", 3)}));
}

// Position is what loading goes by, so an empty slot in the list keeps its place and its entry.
TEST_F(SaveStore, AnEmptySlotInTheListNeverShiftsTheRecords) {
    prefs->SetInt(kFreshBuildKey, 1);
    const std::string stored = Record({Entry("A", 1), Entry("B", 2), Entry("C", 3)});
    prefs->SetString(kJsonDataKey, stored);
    IntValue* a = MakeInt("A", -1);
    IntValue* c = MakeInt("C", -3);
    // The empty slot counts, so three slots meet three entries and names are compared. If it were
    // dropped, two containers would face three entries, loading would go by position, and C would
    // take B's 2.
    DataCenter* store = MakeStore({a, nullptr, c});
    EXPECT_EQ(a->Value, 1);
    EXPECT_EQ(c->Value, 3);
    c->MyValue(30);
    store->SaveUsingSaveDataHolder();
    // No container stands for B, yet its loaded entry is written back unchanged; only C moves,
    // from 3 to 30.
    EXPECT_EQ(Stored(), Record({Entry("A", 1), Entry("B", 2), Entry("C", 30)}));

    // A slot that was never loaded saves an empty entry, which a later load passes over.
    prefs->DeleteKey(kJsonDataKey);
    RestartWorld();
    a = MakeInt("A", 10);
    c = MakeInt("C", 30);
    MakeStore({a, nullptr, c});
    // The first-run flag is still 1, so the missing record leads to a save of 10 and 30 and not to
    // a reset. The blank entry keeps C in third place.
    EXPECT_EQ(Stored(), Record({Entry("A", 10), R"({"name":"","jsondata":""})", Entry("C", 30)}));
    RestartWorld();
    IntValue* b = MakeInt("B", -2);
    sk::LogCapture log;
    MakeStore({MakeInt("A", 0), b, MakeInt("C", 0)});
    // B keeps -2 and no backup is made, so blank data counts as nothing to load and not as a
    // broken record.
    EXPECT_EQ(b->Value, -2);
    EXPECT_FALSE(prefs->HasKey(kUnreadableJsonDataKey));
}

TEST_F(SaveStore, CountAndNameMismatchesAreLoggedOnce) {
    prefs->SetInt(kFreshBuildKey, 1);
    // The outer name is A, the inner one Z. Two entries for three containers load by position, so
    // A still takes 4 and the inner name only causes a log line.
    const std::string renamed = R"({"name":"A","jsondata":"{\"Name\":\"Z\",\"Value\":4}"})";
    prefs->SetString(kJsonDataKey, Record({renamed, Entry("B", 2)}));
    IntValue* a = MakeInt("A", -1);
    sk::LogCapture log;
    MakeStore({a, MakeInt("B", -2), MakeInt("C", -3)});
    EXPECT_EQ(a->Value, 4);
    EXPECT_EQ(log.Count("the saved record has 2 entries for 3 data containers"), 1u);
    EXPECT_EQ(log.Count(R"(save record "A" names itself "Z")"), 1u);
}

TEST_F(SaveStore, EveryUnreadableTextKeepsItsOwnBackup) {
    prefs->SetInt(kFreshBuildKey, 1);
    IntValue* coins = MakeInt("Coins", 7);
    sk::LogCapture log;
    for (const char* text : {"first broken", "second broken", "second broken"}) {
        prefs->SetString(kJsonDataKey, text);
        MakeStore({coins});
    }
    EXPECT_EQ(log.Count("it is kept under \"JsonData.unreadable\""), 1u);
    EXPECT_EQ(log.Count("it is kept under \"JsonData.unreadable.2\""), 2u) << "said each time, kept once";
    EXPECT_EQ(prefs->GetString("JsonData.unreadable"), "first broken");
    EXPECT_EQ(prefs->GetString("JsonData.unreadable.2"), "second broken");
    EXPECT_FALSE(prefs->HasKey("JsonData.unreadable.3")) << "the same text is not kept twice";
}

// Each inner record that cannot be read skips only its container, which keeps its value; the
// whole text is backed up first, since the next save writes that value over it.
TEST_F(SaveStore, AnUnreadableInnerRecordSkipsOnlyItsContainerAndKeepsTheText) {
    const std::string inner[] = {
        R"({\"Value\":)",                           // cut short
        R"({\"Name\":\"B\",\"Value\":1.5})",         // a fraction for an integer
        R"({\"Name\":\"B\",\"Value\":\"12\"})",      // a string
        R"({\"Name\":\"B\",\"Value\":18446744073709551615})",  // 2^64 - 1 would wrap to -1
        R"({\"Name\":\"B\",\"Value\":18446744073709551573})",  // 2^64 - 43 would wrap to -43
        R"({\"Name\":\"B\",\"Value\":4294967296})",  // 2^32
        R"({\"Name\":\"B\",\"Value\":-2147483649})",
        R"([1])",
    };
    for (const std::string& jsondata : inner) {
        SCOPED_TRACE(jsondata);
        prefs->SetInt(kFreshBuildKey, 1);
        const std::string text = Record({Entry("A", 1), R"({"name":"B","jsondata":")" + jsondata + R"("})", Entry("C", 3)});
        prefs->SetString(kJsonDataKey, text);
        IntValue* a = MakeInt("A", -1);
        IntValue* b = MakeInt("B", -2);
        IntValue* c = MakeInt("C", -3);
        sk::LogCapture log;
        DataCenter* store = MakeStore({a, b, c});
        EXPECT_EQ((std::vector<int>{a->Value, b->Value, c->Value}), (std::vector<int>{1, -2, 3}));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "save record \"B\" cannot be read"));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "(entry 1 \"B\" did not load); it is kept under \"JsonData.unreadable\""));
        EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), text);
        store->SaveUsingSaveDataHolder();
        EXPECT_EQ(Stored(), Record({Entry("A", 1), Entry("B", -2), Entry("C", 3)}));
        prefs->DeleteAll();
        RestartWorld();
    }
}

TEST_F(SaveStore, ASaveSurvivesARestart) {
    {
        // These assets die with the first world, so the braces keep their pointers from being used
        // after the restart.
        IntValue* coins = MakeInt("Coins", 0);
        FloatValue* fraction = MakeValue<FloatValue>("Fraction", true);
        BoolValue* flag = MakeValue<BoolValue>("Flag", true);
        DataCenter* store = MakeStore({coins, fraction, flag});  // first run: reset and save
        coins->MyValue(120);
        fraction->MyValue(0.1f);
        flag->MyValue(true);
        store->SaveUsingSaveDataHolder();
    }
    RestartWorld();
    IntValue* coins = MakeInt("Coins", 0);
    FloatValue* fraction = MakeValue<FloatValue>("Fraction", true);
    BoolValue* flag = MakeValue<BoolValue>("Flag", true);
    // The new assets start at 0, 0 and false, so 120, 0.1 and true can only come from the stored
    // record.
    MakeStore({coins, fraction, flag});
    EXPECT_EQ(coins->Value, 120);
    // 0.1 has no exact binary form. Plain equality therefore requires the stored text to carry
    // enough digits to give back the very same float.
    EXPECT_EQ(fraction->Value, 0.1f);
    EXPECT_TRUE(flag->Value);
}

TEST_F(SaveStore, WithoutAPreferencesStoreNothingBreaks) {
    world->setPreferences(nullptr);
    IntValue* coins = MakeInt("Coins", 3);
    sk::LogCapture log;
    MakeStore({coins})->SaveUsingSaveDataHolder();
    // The default is 0, so staying at 3 shows that a missing store is not treated as a first run.
    EXPECT_EQ(coins->Value, 3);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "no preferences store"));
}

TEST_F(SaveStore, BriskoPrefsStoresBoolsAsOneAndZero) {
    // TryGetBool stores 0 for a missing key, whereas GetBool below leaves the key missing. The
    // fallback of -1 in the GetInt check proves that the 0 was really written.
    EXPECT_FALSE(BriskoPrefs::TryGetBool("a"));
    EXPECT_TRUE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->GetInt("a", -1), 0);

    EXPECT_TRUE(BriskoPrefs::InvertBool("b"));
    EXPECT_EQ(prefs->GetInt("b"), 1);
    EXPECT_FALSE(BriskoPrefs::InvertBool("b"));
    EXPECT_EQ(prefs->GetInt("b"), 0);

    EXPECT_FALSE(BriskoPrefs::GetBool("missing"));
    EXPECT_FALSE(prefs->HasKey("missing"));
    // 2 reads as false, so inverting it gives true.
    prefs->SetInt("two", 2);
    EXPECT_FALSE(BriskoPrefs::GetBool("two")) << "only 1 is true";
    EXPECT_TRUE(BriskoPrefs::InvertBool("two"));

    BriskoPrefs::SetBool("c", true);
    EXPECT_EQ(prefs->GetInt("c"), 1);
    EXPECT_TRUE(BriskoPrefs::GetBool("c"));
    EXPECT_TRUE(BriskoPrefs::TryGetBool("c"));
}

TEST_F(SaveStore, TheLegacySnapshotIsWrittenOnlyOnce) {
    IntValue* coins = MakeInt("Coins");
    // Enabling the asset is what writes the snapshot; no method of DataMaster that would do so is
    // called here.
    auto make = [&](const std::string& name) {
        auto asset = std::make_unique<DataMaster>();
        asset->setName(name);
        asset->dataContainers.emplace_back(coins);
        world->assets().Add(std::move(asset));
        world->assets().EnableAll();
    };
    sk::LogCapture log;
    make("Master");
    EXPECT_EQ(prefs->GetInt(kFirstLoadKey), 1);
    // The snapshot names the assets it refers to and holds none of their values.
    EXPECT_EQ(prefs->GetString(kToJsonKey), R"({"dataContainers":[{"asset":"Coins"}]})");
    EXPECT_TRUE(log.Contains(R"({"dataContainers":[{"asset":"Coins"}]})"));
    // A marker replaces the snapshot, so a second write would be visible when Master2 is enabled.
    prefs->SetString(kToJsonKey, "kept");
    make("Master2");
    EXPECT_EQ(prefs->GetString(kToJsonKey), "kept");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The running store copes with an empty slot, as an earlier test shows, but the content check
// still reports one as an error.
TEST(SaveStoreContent, TheCheckerRejectsAnEmptySlotInTheList) {
    sk::testing::TempDir dir;
    // Folders are made first because ofstream does not create them. The temporary stream closes at
    // the end of its statement, so each file is complete before the check reads it.
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    };
    write("build.json", R"({"scenes": ["scenes/a.json"]})");
    write("assets/values.json", R"({"assets": [{"type": "IntValue", "name": "Coins"}]})");
    write("scenes/a.json", R"({"objects": [{"name": "Store", "components": [{"type": "DataCenter",
        "dataContainers": [{"asset": "Coins"}, null, {"asset": "Coins"}]}]}]})");
    const auto errors = sk::Content::Check(dir.path());
    // Stops here unless there is exactly one error, since errors[0] is read below. One error also
    // means that listing Coins twice is accepted; the pointer's final 1 is the zero-based place of
    // the null.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "scenes/a.json");
    EXPECT_EQ(errors[0].pointer, "/objects/0/components/0/dataContainers/1");
    EXPECT_NE(errors[0].message.find("is empty"), std::string::npos) << errors[0].message;
}

// Released saves load by position, so the list may only grow at its end: a removed, renamed or
// inserted container is a content error that names the entry.
TEST(SaveStoreContent, TheCheckerHoldsTheListToTheReleasedOrder) {
    struct Case {
        const char* list;
        const char* error;  // empty: accepted
    } cases[] = {
        {R"({"asset": "A"}, {"asset": "B"}, {"asset": "C"})", ""},
        {R"({"asset": "A"}, {"asset": "B"}, {"asset": "C"}, {"asset": "D"})", ""},
        {R"({"asset": "A"}, {"asset": "C"})", "entry 1 is \"C\", but released saves hold \"B\" there"},
        {R"({"asset": "A"}, {"asset": "D"}, {"asset": "C"})", "entry 1 is \"D\", but released saves hold \"B\" there"},
        {R"({"asset": "A"}, {"asset": "D"}, {"asset": "B"}, {"asset": "C"})", "entry 1 is \"D\""},
        {R"({"asset": "A"}, {"asset": "B"})", "entry 2 is missing: released saves hold \"C\" there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        sk::testing::TempDir dir;
        auto write = [&](const std::string& rel, const std::string& text) {
            std::filesystem::create_directories((dir / rel).parent_path());
            std::ofstream(dir / rel) << text;
        };
        write("build.json", R"({"scenes": ["scenes/a.json"]})");
        write("assets/values.json", R"({"assets": [{"type": "IntValue", "name": "A"}, {"type": "IntValue", "name": "B"},
            {"type": "IntValue", "name": "C"}, {"type": "IntValue", "name": "D"},
            {"type": "ReleasedSaveOrder", "name": "Released", "containers": ["A", "B", "C"]}]})");
        write("scenes/a.json", std::string(R"({"objects": [{"name": "Store", "components": [{"type": "DataCenter",
            "dataContainers": [)") + c.list + "]}]}]}");
        const auto errors = sk::Content::Check(dir.path());
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front().toString();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "scenes/a.json");
        EXPECT_NE(errors[0].message.find(c.error), std::string::npos) << errors[0].message;
    }
}

}  // namespace
}  // namespace game
