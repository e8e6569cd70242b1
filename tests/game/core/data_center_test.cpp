#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/brisko_prefs.h"
#include "game/core/data_master.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreWorld;
using SaveStore = CoreWorld;

std::string Entry(const std::string& name, int value) {
    return R"({"name":")" + name + R"(","jsondata":"{\"Name\":\")" + name + R"(\",\"Value\":)" + std::to_string(value) +
           R"(}"})";
}

std::string Record(const std::vector<std::string>& entries) {
    std::string out = R"({"saveDataHolders":[)";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]}";
}

TEST_F(SaveStore, AFreshInstallationResetsWipesAndSavesOneEntryPerContainer) {
    prefs->SetInt("vibration", 1);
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
    };
    const Case cases[] = {
        {"same names", {Entry("A", 1), Entry("B", 2), Entry("C", 3)}, {1, 2, 3}},
        {"entry 2 has another name", {Entry("A", 1), Entry("X", 2), Entry("C", 3)}, {1, -2, 3}},
        {"fewer entries load by position", {Entry("X", 1), Entry("Y", 2)}, {1, 2, -3}},
        {"more entries load by position", {Entry("C", 1), Entry("B", 2), Entry("A", 3), Entry("D", 4)}, {1, 2, 3}},
        {"no entries", {}, {-1, -2, -3}},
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
        MakeStore({a, b, cc});
        EXPECT_EQ((std::vector<int>{a->Value, b->Value, cc->Value}), c.expected);
        EXPECT_EQ(Stored(), Record(c.stored)) << "loading does not save";
        RestartWorld();
    }
}

TEST_F(SaveStore, AnEmptyRecordSavesTheValuesInMemory) {
    prefs->SetInt(kFreshBuildKey, 1);
    prefs->SetString(kJsonDataKey, "");
    IntValue* coins = MakeInt("Coins", 7);
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 7);
    EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
}

TEST_F(SaveStore, AnUnreadableRecordIsKeptAsideAndTheGameGoesOn) {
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
        EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), text);
        EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "cannot be read"));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "JsonData.unreadable"));
        prefs->DeleteAll();
        RestartWorld();
    }
}

TEST_F(SaveStore, EveryUnreadableTextKeepsItsOwnBackup) {
    prefs->SetInt(kFreshBuildKey, 1);
    IntValue* coins = MakeInt("Coins", 7);
    for (const char* text : {"first broken", "second broken", "second broken"}) {
        prefs->SetString(kJsonDataKey, text);
        MakeStore({coins});
    }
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
        EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), text);
        store->SaveUsingSaveDataHolder();
        EXPECT_EQ(Stored(), Record({Entry("A", 1), Entry("B", -2), Entry("C", 3)}));
        prefs->DeleteAll();
        RestartWorld();
    }
}

TEST_F(SaveStore, ASaveSurvivesARestart) {
    {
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
    MakeStore({coins, fraction, flag});
    EXPECT_EQ(coins->Value, 120);
    EXPECT_EQ(fraction->Value, 0.1f);
    EXPECT_TRUE(flag->Value);
}

TEST_F(SaveStore, WithoutAPreferencesStoreNothingBreaks) {
    world->setPreferences(nullptr);
    IntValue* coins = MakeInt("Coins", 3);
    sk::LogCapture log;
    MakeStore({coins})->SaveUsingSaveDataHolder();
    EXPECT_EQ(coins->Value, 3);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "no preferences store"));
}

TEST_F(SaveStore, BriskoPrefsStoresBoolsAsOneAndZero) {
    EXPECT_FALSE(BriskoPrefs::TryGetBool("a"));
    EXPECT_TRUE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->GetInt("a", -1), 0);

    EXPECT_TRUE(BriskoPrefs::InvertBool("b"));
    EXPECT_EQ(prefs->GetInt("b"), 1);
    EXPECT_FALSE(BriskoPrefs::InvertBool("b"));
    EXPECT_EQ(prefs->GetInt("b"), 0);

    EXPECT_FALSE(BriskoPrefs::GetBool("missing"));
    EXPECT_FALSE(prefs->HasKey("missing"));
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
    EXPECT_EQ(prefs->GetString(kToJsonKey), R"({"dataContainers":[{"asset":"Coins"}]})");
    EXPECT_TRUE(log.Contains(R"({"dataContainers":[{"asset":"Coins"}]})"));
    prefs->SetString(kToJsonKey, "kept");
    make("Master2");
    EXPECT_EQ(prefs->GetString(kToJsonKey), "kept");
}

}  // namespace
}  // namespace game
