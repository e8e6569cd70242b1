/*
 * Loads the game's content into a fresh world for each balance test and checks the numbers set
 * there: what upgrades cost per level, what the readers return for a level, and how soon Income
 * earns its price back. The last test leaves that content alone and runs the content checker over
 * a small folder it writes itself. Levels count from 0, and the price at level n is weighed
 * against the gain from n to n + 1.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "engine/core/world.h"
#include "game/core/curve_reader.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"
#include "game/economy/upgrade_scriptable.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// Without the environment variable the path is relative, so the tests then have to be started from
// the directory that holds content.
std::filesystem::path ContentRoot() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

TEST(ShippedUpgrades, FirstLevelsCostAboutARoundAndEveryLevelGivesItsStep) {
    sk::World world;
    sk::Content content(ContentRoot());
    ASSERT_TRUE(content.Load(world));
    auto& assets = world.assets();
    for (const char* name : {"DamageUpgrade", "HealthUpgrade", "MoneyUpgrade"}) {
        auto* upgrade = assets.Find<UpgradeScriptable>(name);
        ASSERT_NE(upgrade, nullptr) << name;
        ASSERT_TRUE(upgrade->currencyInt.Variable && upgrade->level.Variable) << name;
        // Compares addresses, not amounts: the upgrade must spend from the Coins asset itself, and
        // another value that happens to be equal would fail.
        EXPECT_EQ(upgrade->currencyInt.Variable.get(), assets.Find<IntValue>("Coins")) << name;
        auto* price = upgrade->priceCurveUpgradeInt.get();
        ASSERT_NE(price, nullptr) << name;
        // One kill pays 100: the first level costs at most that, later ones keep rising.
        EXPECT_LE(price->GetValueAtLevel(0), 100) << name;
        // Strictly rising from level 0 to 39, so two neighbouring levels at the same price fail as
        // well.
        for (int level = 1; level < 40; ++level)
            EXPECT_GT(price->GetValueAtLevel(level), price->GetValueAtLevel(level - 1)) << name << " " << level;
        // If level 0 cost 100, level 10 would have to cost at least 1000.
        EXPECT_GE(price->GetValueAtLevel(10), 10 * price->GetValueAtLevel(0)) << name;
    }
    auto* damage = assets.Find<CurveReader>("DamageReader");
    auto* health = assets.Find<CurveReader>("HealthReader");
    auto* money = assets.Find<CurveReader>("MoneyReader");
    ASSERT_TRUE(damage && health && money);
    for (int level = 0; level < 20; ++level) {
        // The cast drops the fraction, so 3.7 at level 3 would pass while 2.99 would not.
        EXPECT_EQ(static_cast<int>(damage->GetMyValueCustomFloat(level)), level) << level;
        // At level 19, the last one tried here, health is 100 + 190 = 290 and money is 100 + 380 =
        // 480.
        EXPECT_EQ(health->GetMyValueCustomInt(level), 100 + 10 * level) << level;
        EXPECT_EQ(money->GetMyValueCustomInt(level), 100 + 20 * level) << level;
    }
    EXPECT_EQ(health->GetMyValueCustomInt(25), 350);  // the line goes on past the table
}

// The autopilot's median round pays two kills' worth (kills, and a knockout victory's three):
// each of the first five Income levels pays its price back within ten such rounds.
TEST(ShippedUpgrades, EachOfTheFirstIncomeLevelsPaysForItselfWithinTenRounds) {
    sk::World world;
    sk::Content content(ContentRoot());
    ASSERT_TRUE(content.Load(world));
    auto* price = world.assets().Find<UpgradeScriptable>("MoneyUpgrade")->priceCurveUpgradeInt.get();
    auto* income = world.assets().Find<CurveReader>("MoneyReader");
    ASSERT_TRUE(price && income);
    constexpr int kKillsWorthARound = 2, kRounds = 10;
    for (int level = 0; level < 5; ++level) {
        // With Income rising by 20 a level, as the test above requires, the limit is 10 * 2 * 20 =
        // 400 coins for each of these levels.
        const int more = income->GetMyValueCustomInt(level + 1) - income->GetMyValueCustomInt(level);
        EXPECT_LE(price->GetValueAtLevel(level), kRounds * kKillsWorthARound * more) << "level " << level;
    }
}

// A checker run on a small content folder with one good and two empty curves.
TEST(ContentCheck, ReportsACurveWithNoEntries) {
    sk::testing::TempDir dir;
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "scenes");
    // Each ofstream is a temporary that closes at the end of its statement, so the files are fully
    // written before the checker reads them.
    std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/empty.json"]})";
    std::ofstream(dir / "scenes/empty.json") << R"({"objects": []})";
    // NoLevels has keys but zero levels, and NoKeys has levels but no keys: either lack alone must
    // be reported.
    std::ofstream(dir / "assets/curves.json") << R"({"assets": [
        {"type": "UpgradeProgressionCurveInt", "name": "Good", "numberOfLevels": 3, "lvlProgressionCurve": [[0, 0], [1, 1]]},
        {"type": "UpgradeProgressionCurveInt", "name": "NoLevels", "numberOfLevels": 0, "lvlProgressionCurve": [[0, 0], [1, 1]]},
        {"type": "UpgradeProgressionCurveFloat", "name": "NoKeys", "numberOfLevels": 5}
    ]})";
    const auto errors = sk::Content::Check(dir.path());
    ASSERT_EQ(errors.size(), 2u) << (errors.empty() ? "" : errors[0].toString());
    EXPECT_EQ(errors[0].file, "assets/curves.json");
    // The pointer gives the place in the assets array, counted from 0, so the good curve at
    // /assets/0 must not appear.
    EXPECT_EQ(errors[0].pointer, "/assets/1");
    EXPECT_NE(errors[0].message.find("\"NoLevels\" has no entries"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].pointer, "/assets/2");
    EXPECT_NE(errors[1].message.find("no keys"), std::string::npos) << errors[1].message;
}

}  // namespace
}  // namespace game
