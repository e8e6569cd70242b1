// The content checker reports a gun without settings and weapon-list entries that are no gun.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/content.h"
#include "engine/core/json.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

// Breaks a copy of the game content in known ways and checks that Content::Check names each fault,
// then checks that the untouched content gives no message. The content folder comes from
// SKYKNOCK_CONTENT, or else is "content" relative to the working directory. Edits go to a
// temporary copy, so the tests leave the source folder as it was.
std::filesystem::path shipped() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GunContentCheck, ReportsAGunWithoutSettingsAndListEntriesThatAreNoGun) {
    sk::testing::TempDir dir;
    const auto root = dir.path() / "content";
    std::filesystem::copy(shipped(), root, std::filesystem::copy_options::recursive);
    const auto smg = root / "templates/guns/SMG.json";
    sk::Json gun = sk::Json::parse(read(smg), nullptr, true, true);
    for (sk::Json& c : gun["components"])
        if (c["type"] == "InitializeWeaponToShoot") c.erase("weaponConfigurationSettings");
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // Check reads it.
    std::ofstream(smg) << gun.dump(2);
    const auto assets = root / "assets/combat.json";
    sk::Json combat = sk::Json::parse(read(assets), nullptr, true, true);
    for (sk::Json& a : combat["assets"])
        if (a["type"] == "WeaponList") {
            sk::Json& w = a["weapons"];
            // Inserted in rising order so each bad entry lands on its final index, counted from 0:
            // 1 is the missing template, 2 is null and 3 is the bullet. The messages expected
            // below quote these positions, and the old entry 1 moves to 4.
            w.insert(w.begin() + 1, sk::Json{{"template", "guns/NoSuchGun"}});
            w.insert(w.begin() + 2, nullptr);
            w.insert(w.begin() + 3, sk::Json{{"template", "bullets/Bullet"}});
        }
    std::ofstream(assets) << combat.dump(2);
    std::string all;
    for (const sk::ContentError& e : sk::Content::Check(root)) all += e.toString() + "\n";
    EXPECT_NE(all.find("templates/guns/SMG.json"), std::string::npos) << all;
    EXPECT_NE(all.find("gun \"SMG\" has no settings"), std::string::npos) << all;
    EXPECT_NE(all.find("no template \"guns/NoSuchGun\""), std::string::npos) << all;
    EXPECT_NE(all.find("entry 2 names no gun template"), std::string::npos) << all;
    EXPECT_NE(all.find("entry 3 (\"bullets/Bullet\") is not a gun"), std::string::npos) << all;
}

TEST(GunContentCheck, ShippedGunsPass) {
    std::string all;
    for (const sk::ContentError& e : sk::Content::Check(shipped())) all += e.toString() + "\n";
    EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace game::testing
