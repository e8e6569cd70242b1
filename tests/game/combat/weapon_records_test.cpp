// Each gun's saved record: the stored format, the reset that unlocks the starting gun only, and
// the shipped weapon list's guns each carrying settings.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {
namespace {

// Checks the saved state of WeaponSettings and the weapon list it is used from. The first three
// tests work on bare WeaponSettings objects, going through GetMyData, SetMyData and ResetMyData
// without a world. The last one takes the list from the fixture's world and walks it by index
// through SettingsOf.
TEST(WeaponRecords, StoredFormatRoundTrips) {
    WeaponSettings gun;
    gun.setName("Sniper_Settings");
    gun.unlocked = true;
    gun.reported = false;
    gun.unlockProgression = 37.5f;
    const SaveDataHolder saved = gun.GetMyData();
    EXPECT_EQ(saved.name, "Sniper_Settings");
    // The whole text is compared, so key order and spacing count as part of the format. 37.5 is
    // exact in binary, so rounding cannot alter its digits.
    EXPECT_EQ(saved.jsondata, R"({"unlocked":true,"reported":false,"unlockProgression":37.5})");
    WeaponSettings loaded;
    loaded.SetMyData(saved);
    EXPECT_TRUE(loaded.unlocked);
    EXPECT_FALSE(loaded.reported);
    EXPECT_FLOAT_EQ(loaded.unlockProgression, 37.5f);
}

TEST(WeaponRecords, MissingKeysReadAsAFreshRecordAndBadTextChangesNothing) {
    WeaponSettings gun;
    // Both start away from the expected values, so the load has to overwrite them although their
    // keys are absent: true becomes false and 9 becomes 0.
    gun.reported = true;
    gun.unlockProgression = 9;
    gun.SetMyData({"Smg", R"({"unlocked":true})"});
    EXPECT_TRUE(gun.unlocked);
    EXPECT_FALSE(gun.reported);
    EXPECT_FLOAT_EQ(gun.unlockProgression, 0);
    sk::LogCapture log;
    // unlocked is still true from the load above, and the failed read must leave it so.
    gun.SetMyData({"Smg", "not json"});
    EXPECT_TRUE(gun.unlocked);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "save record \"Smg\" cannot be read as WeaponSettingsSavable"));
}

TEST(WeaponRecords, ResetUnlocksOnlyTheStartingGun) {
    struct Case {
        const char* name;
        bool unlocked;
        float progress;
    };
    for (const Case& c : {Case{"Gun_Settings", true, 100}, Case{"Shotgun_Settings", false, 0}}) {
        WeaponSettings gun;
        gun.setName(c.name);
        // Starting from the opposite flag, and from 50 rather than 100 or 0, makes a reset that
        // skips either field fail.
        gun.unlocked = !c.unlocked;
        gun.unlockProgression = 50;
        gun.ResetMyData();
        EXPECT_EQ(gun.unlocked, c.unlocked) << c.name;
        EXPECT_EQ(gun.reported, c.unlocked) << c.name;
        EXPECT_FLOAT_EQ(gun.unlockProgression, c.progress) << c.name;
    }
}

class ShippedGuns : public CombatFixture {};

TEST_F(ShippedGuns, EveryListedGunHasItsOwnSettingsAndTheStartingGunComesFirst) {
    auto* list = world.assets().Find<WeaponList>("WeaponList");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->weapons.size(), 8u);
    std::set<const WeaponSettings*> seen;
    for (size_t i = 0; i < list->weapons.size(); ++i) {
        WeaponSettings* s = list->SettingsOf(i);
        ASSERT_NE(s, nullptr) << i;
        // insert gives false for a pointer already in the set, so two entries sharing one settings
        // object fail here.
        EXPECT_TRUE(seen.insert(s).second) << s->name();
        EXPECT_NE(s->bulletModel.get(), nullptr) << s->name();
        EXPECT_GT(s->clipSize, 0) << s->name();
    }
    EXPECT_EQ(list->SettingsOf(0)->name(), kStartingGunSettings);
}

}  // namespace
}  // namespace game::testing
