/*
 * Checks how curve assets turn a level into a price or value, and how buying an upgrade uses them.
 * MakeCurve puts a curve into a World, whose assets the rest refer to by pointer. An upgrade reads
 * its price at the shared level value, takes it from the shared coins and then raises that level,
 * so the next price and the readers' values move with it. Each attempt, paid or refused, raises
 * OnUpgradeTried, which is what refreshes the shades on the upgrade screen. The LevelTables tests
 * use curves alone, while the Upgrades fixture wires coins, level, price and upgrade together.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/curve_reader.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"
#include "game/economy/check_upgrade_ability.h"
#include "game/economy/upgrade_scriptable.h"

namespace game {
namespace {

// Entry i is the blend from start to max at i / levels, so max itself is not in the table: 4
// levels from 0 to 100 on the straight default curve give 0, 25, 50, 75. The fields must be set
// before EnableAll, because callers read the finished table straight afterwards.
template <class Curve>
Curve* MakeCurve(sk::World& world, const char* name, int levels, float start, float max,
                 sk::AnimationCurve curve = sk::AnimationCurve::Linear(0, 0, 1, 1)) {
    auto asset = std::make_unique<Curve>();
    asset->setName(name);
    asset->numberOfLevels = levels;
    // The integer and float curves declare these fields with different types, so the cast follows
    // whichever Curve is given.
    asset->startLevel = static_cast<decltype(asset->startLevel)>(start);
    asset->maxLevel = static_cast<decltype(asset->maxLevel)>(max);
    asset->lvlProgressionCurve = std::move(curve);
    // The pointer is taken before the move, which leaves asset empty; the world owns the curve
    // from then on.
    Curve* raw = asset.get();
    world.assets().Add(std::move(asset));
    world.assets().EnableAll();
    return raw;
}

IntValue* MakeInt(sk::World& world, const char* name, int value) {
    IntValue* v = world.assets().Create<IntValue>(name);
    v->Value = value;
    return v;
}

// Past the end, an integer table goes on by its last step: level 40 is 75 + 37 * 25 = 1000. A
// float table stays at 75 from level 3 on.
TEST(LevelTables, IntegerTablesContinueTheirLineAndFloatTablesHoldTheirLastEntry) {
    sk::World world;
    auto* ints = MakeCurve<UpgradeProgressionCurveInt>(world, "Ints", 4, 0, 100);
    auto* floats = MakeCurve<UpgradeProgressionCurveFloat>(world, "Floats", 4, 0, 100);
    EXPECT_EQ(ints->Name, "Ints");
    EXPECT_EQ(ints->levels, (std::vector<int32_t>{0, 25, 50, 75}));
    struct Case {
        int level;
        int32_t integer;
        float real;
    } cases[] = {{0, 0, 0}, {3, 75, 75}, {4, 100, 75}, {5, 125, 75}, {40, 1000, 75},
                 // Outside what the tables cover: clamp to the nearest entry.
                 {-1, 0, 0}, {-1000, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ints->GetValueAtLevel(c.level), c.integer) << c.level;
        EXPECT_FLOAT_EQ(floats->GetValueAtLevel(c.level), c.real) << c.level;
    }
    // Prices never wrap round to negative numbers, however far past the end.
    EXPECT_EQ(ints->GetValueAtLevel(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}

// Both signs are needed to tell truncation from flooring, which would turn -2.991 into -3 instead
// of -2.
TEST(LevelTables, BlendsTruncateTowardZeroAndMayFall) {
    sk::World world;
    // A flat curve at 0.997 blends 0..3 to 2.991 and -3..0 to -2.991.
    auto* up = MakeCurve<UpgradeProgressionCurveInt>(world, "Up", 2, 0, 3, sk::AnimationCurve::Constant(0, 1, 0.997f));
    auto* down = MakeCurve<UpgradeProgressionCurveInt>(world, "Down", 2, 0, -3, sk::AnimationCurve::Constant(0, 1, 0.997f));
    EXPECT_EQ(up->levels, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(down->levels, (std::vector<int32_t>{-2, -2}));
    auto* falling = MakeCurve<UpgradeProgressionCurveInt>(world, "Falling", 4, 0, 40, sk::AnimationCurve::Linear(0, 1, 1, 0));
    EXPECT_EQ(falling->levels, (std::vector<int32_t>{40, 30, 20, 10}));
    // The last step is -10, and level 5 lies two steps past the last entry: 10 - 2 * 10 = -10.
    // Nothing stops the line at zero.
    EXPECT_EQ(falling->GetValueAtLevel(5), -10);
}

TEST(LevelTables, EmptyAndOneEntryTablesReadTheirNearestEntry) {
    sk::World world;
    auto* none = MakeCurve<UpgradeProgressionCurveInt>(world, "None", 0, 5, 10);
    auto* noneF = MakeCurve<UpgradeProgressionCurveFloat>(world, "NoneF", 0, 5, 10);
    // With a single entry there is no step to continue, so even the integer table holds its value
    // at level 9.
    auto* one = MakeCurve<UpgradeProgressionCurveInt>(world, "One", 1, 7, 70);
    EXPECT_EQ(none->GetValueAtLevel(0), 0);
    EXPECT_EQ(none->GetValueAtLevel(3), 0);
    EXPECT_FLOAT_EQ(noneF->GetValueAtLevel(2), 0);
    EXPECT_EQ(one->GetValueAtLevel(0), 7);
    EXPECT_EQ(one->GetValueAtLevel(9), 7);

    // A table emptied at run time is rebuilt on the next read; that read past its end holds.
    auto* rebuilt = MakeCurve<UpgradeProgressionCurveInt>(world, "Rebuilt", 4, 0, 100);
    // Level 6 gives the last entry, 75, on the read that rebuilds the table, and the continued 75
    // + 3 * 25 = 150 on the one after it.
    rebuilt->levels.clear();
    EXPECT_EQ(rebuilt->GetValueAtLevel(6), 75);
    EXPECT_EQ(rebuilt->GetValueAtLevel(6), 150);
}

TEST(LevelTables, TheNameAndLevelPairOnlyAppliesToItsOwnCurve) {
    sk::World world;
    auto* c = MakeCurve<UpgradeProgressionCurveInt>(world, "Price", 2, 0, 1);
    // The name in the pair must match the curve's own; otherwise the pair is ignored and Level
    // stays as it was.
    c->SetSavable({"Other", 4});
    EXPECT_EQ(c->Level, 0);
    c->SetSavable({"Price", 4});
    EXPECT_EQ(c->GetSavableData(), (std::pair<std::string, int32_t>{"Price", 4}));
}

class Upgrades : public ::testing::Test {
protected:
    Upgrades() {
        coins = MakeInt(world, "Coins", 0);
        level = MakeInt(world, "DamageLevel", 0);
        price = MakeCurve<UpgradeProgressionCurveInt>(world, "DamagePrice", 4, 100, 500);  // 100 200 300 400
        upgrade = world.assets().Create<UpgradeScriptable>("DamageUpgrade");
        // With UseConstant off, the upgrade works on the same coins and level assets that the
        // tests set and read.
        upgrade->currencyInt.UseConstant = false;
        upgrade->currencyInt.Variable = coins;
        upgrade->level.UseConstant = false;
        upgrade->level.Variable = level;
        upgrade->priceCurveUpgradeInt = price;
        triedHeard = upgrade->OnUpgradeTried.Add([this] { ++tried; });
        // Both listeners write to one list, so a test can see which of the two values changed
        // first.
        coinsHeard = coins->MyValueChanged.Add([this](int) { order.push_back("coins"); });
        levelHeard = level->MyValueChanged.Add([this](int) { order.push_back("level"); });
    }
    sk::World world;
    IntValue* coins;
    IntValue* level;
    UpgradeProgressionCurveInt* price;
    UpgradeScriptable* upgrade;
    int tried = 0;
    std::vector<std::string> order;
    // Members are destroyed in reverse order, so the connections go before the list and counter
    // their handlers write to, and before the world that owns the assets.
    sk::Connection triedHeard, coinsHeard, levelHeard;
};

// A balance equal to the price is enough, as 100 at level 0 shows. At level 1 the price is 200, so
// 250 leaves 50. At level 5 it is 400 + 2 * 100 = 600, which takes the whole balance.
TEST_F(Upgrades, ABuyTakesThePriceOfTheCurrentLevelThenRaisesTheLevel) {
    struct Case {
        int balance, startLevel;
        bool buys;
        int balanceAfter, levelAfter;
    } cases[] = {{100, 0, true, 0, 1}, {99, 0, false, 99, 0}, {250, 1, true, 50, 2},
                 {-50, 0, false, -50, 0}, {600, 5, true, 0, 6} /* 600: one step past the table */};
    for (const Case& c : cases) {
        coins->Value = c.balance;
        level->Value = c.startLevel;
        tried = 0;
        // Cleared after the balance and level are set, so the list holds only what the purchase
        // itself raises.
        order.clear();
        sk::LogCapture log;
        EXPECT_EQ(upgrade->CanUpgrade(), c.buys) << c.balance;
        upgrade->Upgrade();
        EXPECT_EQ(coins->Value, c.balanceAfter) << c.balance;
        EXPECT_EQ(level->Value, c.levelAfter) << c.balance;
        // A refused purchase counts as an attempt too, while asking CanUpgrade does not.
        EXPECT_EQ(tried, 1);
        EXPECT_EQ(log.Contains(sk::LogLevel::Info, "Not enough money"), !c.buys) << c.balance;
        const std::vector<std::string> heard =
            c.buys ? std::vector<std::string>{"coins", "level"} : std::vector<std::string>{};
        EXPECT_EQ(order, heard) << c.balance;
    }
}

// A forced upgrade raises the level without charging, whatever the balance, and does not count as
// an attempt.
TEST_F(Upgrades, ForcedUpgradeAndAddedCoins) {
    coins->Value = 40;
    upgrade->ManualForcedUpgrade();
    EXPECT_EQ(level->Value, 1);
    EXPECT_EQ(coins->Value, 40);
    EXPECT_EQ(tried, 0);
    sk::LogCapture log;
    upgrade->AddCoins(60);
    EXPECT_EQ(coins->Value, 100);
    // The message gives the amount added and then the balance after it, 40 + 60 = 100.
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "we have added 60 to currency. 100"));
}

TEST_F(Upgrades, ReadersGiveTheValueAtTheUpgradeLevelOrAnyLevel) {
    auto* damage = MakeCurve<UpgradeProgressionCurveFloat>(world, "DamageBonus", 4, 0, 8);  // 0 2 4 6
    auto* health = MakeCurve<UpgradeProgressionCurveInt>(world, "Health", 4, 100, 300);    // 100 150 200 250
    auto* reader = world.assets().Create<CurveReader>("Reader");
    reader->level = level;
    reader->upgradeCurveInt = health;
    reader->upgradeCurveFloat = damage;
    auto* twin = world.assets().Create<UpgradableValue>("Twin");
    twin->level = level;
    twin->upgradeCurveInt = health;
    twin->upgradeCurveFloat = damage;
    level->Value = 2;
    EXPECT_EQ(reader->GetMyLevel(), 2);
    EXPECT_EQ(reader->GetMyValueInt(), 200);
    EXPECT_FLOAT_EQ(reader->GetMyValueFloat(), 4);
    // Level 5 lies past both tables: the integer one continues to 250 + 2 * 50 = 350, the float
    // one below holds 6.
    EXPECT_EQ(reader->GetMyValueCustomInt(5), 350);
    EXPECT_FLOAT_EQ(reader->GetMyValueCustomFloat(5), 6);
    EXPECT_EQ(twin->GetMyValueInt(), 200);
    EXPECT_FLOAT_EQ(twin->GetMyValueFloat(), 4);
    // A reader without a curve reads 0.
    auto* bare = world.assets().Create<CurveReader>("Bare");
    EXPECT_EQ(bare->GetMyValueInt(), 0);
    EXPECT_FLOAT_EQ(bare->GetMyValueFloat(), 0);
}

TEST_F(Upgrades, ShadesFollowPurchaseAttemptsAndHideDuringOnboarding) {
    // The fixture listens to this upgrade as well, so its count is the baseline to return to once
    // the screen is destroyed.
    const size_t othersListening = upgrade->OnUpgradeTried.Count();
    auto* onboarding = MakeInt(world, "Onboarding", 1);
    auto* health = world.assets().Create<UpgradeScriptable>("HealthUpgrade");
    // Both upgrades spend the same coins, so buying one can make the other unaffordable.
    health->currencyInt = upgrade->currencyInt;
    health->level.UseConstant = false;
    health->level.Variable = MakeInt(world, "HealthLevel", 0);
    health->priceCurveUpgradeInt = MakeCurve<UpgradeProgressionCurveInt>(world, "HealthPrice", 2, 50, 100);  // 50 75

    auto build = [&] {
        // The batch lasts until the lambda returns, so the references assigned after AddComponent
        // are in place when the component wakes.
        sk::World::WakeBatch batch(world);
        sk::GameObject* screen = world.CreateGameObject("Upgrades");
        auto* check = screen->AddComponent<CheckUpgradeAbility>();
        check->damageShade = world.CreateGameObject("DamageShade", screen->transform());
        check->healthShade = world.CreateGameObject("HealthShade", screen->transform());
        check->damageUpgrade = upgrade;
        check->healthUpgrade = health;
        check->onboarding = onboarding;
        return check;
    };
    coins->Value = 60;
    CheckUpgradeAbility* check = build();
    world.RunFrames(1);
    EXPECT_TRUE(check->damageShade->activeSelf());   // 60 < 100
    EXPECT_FALSE(check->healthShade->activeSelf());  // 60 >= 50

    coins->Value = 500;  // coins from elsewhere show at the next attempt only
    EXPECT_TRUE(check->damageShade->activeSelf());
    // An attempt on either upgrade refreshes both shades: this one costs 50, and the 450 left
    // covers the damage price of 100.
    health->Upgrade();  // 450 left
    EXPECT_FALSE(check->damageShade->activeSelf());

    // A screen put away is not refreshed: its shades keep what they showed.
    check->gameObject()->SetActive(false);
    coins->Value = 0;
    // Refused, since health now costs 75 and there are no coins. A refresh would turn both shades
    // on, so their staying off shows that none happened.
    health->Upgrade();
    EXPECT_FALSE(check->damageShade->activeSelf());
    EXPECT_FALSE(check->healthShade->activeSelf());
    // A destroyed one has let go of both upgrades.
    world.Destroy(check->gameObject());
    world.RunFrames(1);
    EXPECT_EQ(upgrade->OnUpgradeTried.Count(), othersListening);
    EXPECT_EQ(health->OnUpgradeTried.Count(), 0u);
    // One more attempt after the screen is gone: a handler left behind would run on a destroyed
    // component here.
    upgrade->Upgrade();

    // The value 0 makes the screen hide itself; the 1 used above let it stay up.
    onboarding->Value = 0;
    CheckUpgradeAbility* hidden = build();
    world.RunFrames(1);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_TRUE(hidden->damageShade->activeSelf());  // untouched: nothing attached, nothing refreshed
}

}  // namespace
}  // namespace game
