// Designer overrides set on the shipped content's data assets through reflection, and refused
// with a message that names what is wrong.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/simulator/sim_overrides.h"
#include "engine/core/content.h"
#include "engine/core/world.h"
#include "game/combat/weapon_settings.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"
#include "game/economy/upgrade_scriptable.h"

namespace skyknock::sim {
namespace {

// Override texts such as "Gun_Settings.bulletDamage=12" are split by ParseOverride into asset,
// field and value, and ApplyOverrides then sets a whole list of them on the data assets of a
// loaded World. Splitting needs no world, so its test does without this fixture. The other tests
// load the content afresh through SetUp, so a value overridden in one test does not reach the
// next. They look assets up by name and type and read the result from the asset objects
// themselves.
class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("SKYKNOCK_CONTENT");
        content = std::make_unique<sk::Content>(root ? root : "content");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use gun
        // without checking it again.
        ASSERT_TRUE(content->Load(world));
        gun = world.assets().Find<game::WeaponSettings>("Gun_Settings");
        ASSERT_NE(gun, nullptr);
    }
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void. A text that fails to parse marks the test failed, yet its Override still joins the
    // list.
    std::vector<Override> Parse(std::initializer_list<const char*> texts) {
        std::vector<Override> list;
        for (const char* t : texts) {
            Override o;
            std::string error;
            EXPECT_TRUE(ParseOverride(t, o, &error)) << t << ": " << error;
            list.push_back(o);
        }
        return list;
    }
    // Declared before content, so it is destroyed after it: members go in reverse order.
    sk::World world;
    std::unique_ptr<sk::Content> content;
    game::WeaponSettings* gun = nullptr;
};

TEST(SimulatorOverrideText, SplitsAssetFieldAndValueAndRefusesOtherShapes) {
    Override o;
    std::string error;
    ASSERT_TRUE(ParseOverride("Gun_Settings.bulletDamage=12", o, &error));
    EXPECT_EQ(o.asset, "Gun_Settings");
    EXPECT_EQ(o.field, "bulletDamage");
    EXPECT_EQ(o.value, "12");
    ASSERT_TRUE(ParseOverride("A.b=x=y", o, &error));  // the value may hold '='
    EXPECT_EQ(o.value, "x=y");
    // One text for each missing part: no '=', no dot, then an empty asset, field and value. In
    // "A=b.c" the only dot comes after the '=', so it belongs to the value and no field is left.
    for (const char* bad : {"Gun_Settings.bulletDamage", "bulletDamage=12", ".bulletDamage=1", "Gun_Settings.=1",
                            "Gun_Settings.bulletDamage=", "A=b.c"}) {
        // Cleared so that the message of the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(ParseOverride(bad, o, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(ShippedAssets, OverridesSetNumbersFlagsAndAssetReferences) {
    auto* level = world.assets().Find<game::IntValue>("PlayerLevel");
    ASSERT_NE(level, nullptr);
    std::string error;
    ASSERT_TRUE(ApplyOverrides(world,
                               Parse({"Gun_Settings.bulletDamage=17", "Gun_Settings.fireRate=0.5",
                                      "Gun_Settings.unlocked=false", "PlayerLevel.defaultValue=4"}),
                               &error))
        << error;
    EXPECT_EQ(gun->bulletDamage, 17);
    EXPECT_FLOAT_EQ(gun->fireRate, 0.5f);
    EXPECT_FALSE(gun->unlocked);
    EXPECT_EQ(level->defaultValue, 4);

    auto* upgrade = world.assets().Find<game::UpgradeScriptable>("DamageUpgrade");
    auto* healthPrice = world.assets().Find<game::UpgradeProgressionCurveInt>("HealthPrice");
    ASSERT_NE(upgrade, nullptr);
    ASSERT_TRUE(ApplyOverrides(world, Parse({R"(DamageUpgrade.priceCurveUpgradeInt={"asset": "HealthPrice"})"}), &error))
        << error;
    // Compares addresses: the reference must lead to the very object the lookup by name gives, not
    // to an equal one.
    EXPECT_EQ(upgrade->priceCurveUpgradeInt.get(), healthPrice);
    EXPECT_FALSE(ApplyOverrides(world, Parse({R"(DamageUpgrade.priceCurveUpgradeInt={"asset": "Nothing"})"}), &error));
    EXPECT_NE(error.find("Nothing"), std::string::npos) << error;
}

TEST_F(ShippedAssets, ADerivedTableFollowsItsOverriddenField) {
    auto* health = world.assets().Find<game::UpgradeProgressionCurveInt>("StartHealth");
    ASSERT_NE(health, nullptr);
    // Pins the starting point to the shipped 100, so the 40 below can only come from the override.
    ASSERT_EQ(health->GetValueAtLevel(0), 100);
    std::string error;
    ASSERT_TRUE(ApplyOverrides(world, Parse({"StartHealth.startLevel=40"}), &error)) << error;
    EXPECT_EQ(health->GetValueAtLevel(0), 40);
}

TEST_F(ShippedAssets, UnknownNamesAndBadValuesAreRefusedAndLeaveEveryAssetAsItWas) {
    // Read from the content instead of written as a number, so retuning the gun does not break the
    // test.
    const auto damage = gun->bulletDamage;
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"Gun_Setings.bulletDamage=12", "no data asset named \"Gun_Setings\""},
        {"Gun_Settings.bulletDamages=12", "has no field \"bulletDamages\""},
        {"Gun_Settings.bulletDamage=lots", "bulletDamage"},
        {"Gun_Settings.bulletDamage=[1, 2]", "bulletDamage"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A good override before the bad one is not applied either.
        EXPECT_FALSE(ApplyOverrides(world, Parse({"Gun_Settings.bulletDamage=99", c.text}), &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(gun->bulletDamage, damage) << c.text;
    }
    std::string error;
    // After four refusals in the same world, a good list must still go through.
    EXPECT_TRUE(ApplyOverrides(world, Parse({"Gun_Settings.bulletDamage=3"}), &error)) << error;
    EXPECT_EQ(gun->bulletDamage, 3);
}

}  // namespace
}  // namespace skyknock::sim
