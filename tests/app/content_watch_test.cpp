// skyknock --watch on a copy of the shipped content: a designer's saves reach the running game
// as the reload rules say (a gun's damage from the next gun, a price curve at once), a broken
// save is shown on screen and changes nothing, and the player's progress never moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/content_watch.h"
#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/data_center.h"
#include "game/core/value_assets.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "game/economy/upgrade_scriptable.h"
#include "game/host/boot.h"
#include "game/host/progress.h"
#include "game/match/knockout_data.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/temp_dir.h"

namespace skyknock {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a wrong file name in edit() fails as an
// anchor that was not found.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Boots the game for each test on a private copy of the content, which is where edit() writes. The
// tests call Poll() themselves, so they decide when a change is looked for.
class WatchedGame : public ::testing::Test {
protected:
    // The order matters: the content is copied before the boot reads it, the data folder is
    // replaced before Start, and the watch needs the world and content of a started boot.
    void SetUp() override {
        fs::copy(game::testing::ContentRoot(), content.path(), fs::copy_options::recursive);
        std::string error;
        ASSERT_TRUE(boot.UseTemporaryDataFolder(&error)) << error;
        host::BootSettings settings;
        settings.content = content.path();
        ASSERT_TRUE(boot.Start(settings, &error)) << error;
        world().RunFrames(3);
        watch = std::make_unique<ContentWatch>(world(), boot.content());
        ASSERT_TRUE(watch->ok()) << watch->error();
    }
    void TearDown() override {
        // The watch was built on the boot's world and content, so it goes before the boot quits.
        watch.reset();
        // gtest runs TearDown even when an ASSERT cut SetUp short, so the boot may not have
        // started.
        if (boot.started()) boot.Quit();
    }
    sk::World& world() { return boot.world(); }
    template <class T> T& asset(const char* name) {
        T* found = world().assets().Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Changes the first `from` after `anchor` in a content file, saved as many editors save:
    // written beside it and renamed over it.
    void edit(const std::string& file, const std::string& anchor, const std::string& from, const std::string& to) {
        const fs::path path = content.path() / file;
        std::string text = ReadText(path);
        // The anchor picks the entry, since a key such as bulletDamage occurs in several. A failed
        // ASSERT here leaves edit() only: the test is marked failed but runs on.
        const size_t at = text.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        // The search goes on to the end of the file, so `from` has to occur inside the anchored
        // entry, or a later entry is changed.
        const size_t found = text.find(from, at);
        ASSERT_NE(found, std::string::npos) << from;
        text.replace(found, from.size(), to);
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the rename.
        std::ofstream(path.string() + ".tmp") << text;
        fs::rename(path.string() + ".tmp", path);
    }
    // A pistol as the spawner makes one: its shooter copies the gun's settings as it starts.
    int newPistolDamage() {
        sk::GameObject* gun = world().Instantiate(world().assets().FindTemplate("guns/Pistol"));
        // No frame is run before the read: the settings are already copied when Instantiate
        // returns.
        auto* shooter = gun->GetComponent<game::BulletShootHandler>();
        EXPECT_NE(shooter, nullptr);
        // Without a shooter the result is -1, which matches no damage the tests expect.
        const int damage = shooter ? shooter->bulletDamage : -1;
        world().Destroy(gun);
        return damage;
    }

    // Members are destroyed in reverse order, so the content folder outlives the boot and the
    // watch.
    sk::testing::TempDir content;
    host::Boot boot;
    std::unique_ptr<ContentWatch> watch;
};

// Sets two reload rules side by side in one poll: a value copied into an object stays as it was
// there, while a value read through its asset changes at once.
TEST_F(WatchedGame, AGunsDamageComesWithTheNextGunAndAPriceCurveAtOnce) {
    // Made before the edit and kept, to show that a reload leaves existing guns alone.
    sk::GameObject* lying = world().Instantiate(world().assets().FindTemplate("guns/Pistol"));
    ASSERT_EQ(newPistolDamage(), 12);
    // The reference is held across the poll, so the test also relies on the reload filling the
    // existing asset and not replacing it.
    auto& upgrade = asset<game::UpgradeScriptable>("DamageUpgrade");
    const int price = upgrade.Price();

    edit("assets/combat.json", "\"name\": \"Gun_Settings\"", "\"bulletDamage\": 12", "\"bulletDamage\": 30");
    edit("assets/economy.json", "\"name\": \"DamagePrice\"", "\"startLevel\": 60", "\"startLevel\": 600");
    watch->Poll();

    EXPECT_EQ(watch->shownText(), "");
    EXPECT_EQ(asset<game::WeaponSettings>("Gun_Settings").bulletDamage, 30);
    EXPECT_EQ(lying->GetComponent<game::BulletShootHandler>()->bulletDamage, 12)
        << "a gun already made copied its settings when it started";
    EXPECT_EQ(newPistolDamage(), 30) << "the next gun copies the new damage";
    EXPECT_NE(upgrade.Price(), price) << "the price is read from the curve's table each time: rebuilt at once";
    // No upgrade is bought here, so the price is the curve's startLevel itself: 60 before the
    // edit, 600 after.
    EXPECT_EQ(upgrade.Price(), 600);
}

// A template edit is accepted by the poll but held back until a scene is loaded, so the same
// question is asked before and after LoadScene.
TEST_F(WatchedGame, AChangedTemplateArrivesWithTheNextRoundsSceneAndTheGamePlaysOn) {
    edit("templates/guns/Pistol.json", "\"type\": \"BulletShootHandler\"", "\"recoil\": 2", "\"recoil\": 7");
    watch->Poll();
    ASSERT_EQ(watch->shownText(), "");
    // Finds the template again on each call, so a template that has been replaced is the one
    // measured.
    const auto recoilOfANewPistol = [&] {
        sk::GameObject* gun = world().Instantiate(world().assets().FindTemplate("guns/Pistol"));
        const float recoil = gun->GetComponent<game::BulletShootHandler>()->recoil;
        world().Destroy(gun);
        return recoil;
    };
    EXPECT_EQ(recoilOfANewPistol(), 2) << "the round in play keeps its templates";

    world().scenes().LoadScene(0);  // the next round's start
    world().RunFrames(3);
    EXPECT_EQ(recoilOfANewPistol(), 7);
    auto& list = asset<game::WeaponList>("WeaponList");
    bool listed = false;
    // Compared by address: a list still pointing at the old template would fail here, however
    // alike the two are.
    for (auto& gun : list.weapons) listed = listed || gun.get() == world().assets().FindTemplate("guns/Pistol");
    EXPECT_TRUE(listed) << "assets naming a template name the new one";
    EXPECT_EQ(list.SettingsOf(0), &asset<game::WeaponSettings>("Gun_Settings"));
    world().RunFrames(120);  // and the new round plays
    EXPECT_NE(world().FindObjectOfType<game::DataCenter>(), nullptr);
}

// Pairs a bad edit with a good one in another file, to show that a poll applies all of its changes
// or none.
TEST_F(WatchedGame, ABrokenSaveIsShownAndTheGameKeepsItsLastGoodContent) {
    edit("assets/combat.json", "\"name\": \"Gun_Settings\"", "\"bulletDamage\": 12", "\"bulletDamage\": \"lots\"");
    edit("assets/economy.json", "\"name\": \"DamagePrice\"", "\"startLevel\": 60", "\"startLevel\": 600");
    // Has to exist before the poll, whose errors it is there to catch.
    sk::LogCapture log;
    watch->Poll();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the edit is not applied (1 problem)")) << "and in the log";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "/bulletDamage: expected int, found string \"lots\""));
    const std::string shown = watch->shownText();
    EXPECT_NE(shown.find("Content not applied"), std::string::npos) << shown;
    // The message gives the file, then the path to the value inside it.
    EXPECT_NE(shown.find("assets/combat.json:/assets/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/bulletDamage"), std::string::npos) << shown;
    EXPECT_EQ(asset<game::WeaponSettings>("Gun_Settings").bulletDamage, 12);
    EXPECT_EQ(asset<game::UpgradeProgressionCurveInt>("DamagePrice").startLevel, 60)
        << "the good half of a broken edit waits too";
    world().RunFrames(2);  // and the game plays on
    // The message stays up while frames run, not just for the poll that found the problem.
    EXPECT_NE(watch->shownText(), "");

    // The file on disk still holds the broken text, so that is what gets replaced. Only this file
    // is saved again, yet the waiting price of 600 arrives with it.
    edit("assets/combat.json", "\"name\": \"Gun_Settings\"", "\"bulletDamage\": \"lots\"", "\"bulletDamage\": 14");
    watch->Poll();
    EXPECT_EQ(watch->shownText(), "") << "mended: the message goes";
    EXPECT_EQ(asset<game::WeaponSettings>("Gun_Settings").bulletDamage, 14);
    EXPECT_EQ(asset<game::UpgradeProgressionCurveInt>("DamagePrice").startLevel, 600);
}

TEST_F(WatchedGame, CoinsUnlocksAndEverySavedRecordKeepTheirLiveValuesAndNoSaveIsMadeOrSkipped) {
    // Gives the preferences a stored save to compare with later.
    host::RequestSave(world());
    sk::Preferences& prefs = *boot.preferences();
    // Progress made since the last save: a reload must neither save it nor lose it.
    asset<game::IntValue>("Coins").Value = 1234;
    // Each live value differs from both the old and the new file value (55 against 0 and 10, for
    // example), so either one overwriting it would show.
    auto& smg = asset<game::WeaponSettings>("SMG_Settings");
    smg.unlocked = true;
    smg.reported = true;
    smg.unlockProgression = 55;
    asset<game::UnlockedItemsScriptable>("UnlockedItems").Add(3);
    auto* store = world().FindObjectOfType<game::DataCenter>();
    ASSERT_NE(store, nullptr);
    std::vector<std::string> records;
    // Taken after the progress above, so the records hold it, while the stored save read next does
    // not.
    for (auto& container : store->dataContainers) records.push_back(container->GetMyData().jsondata);
    const std::string stored = prefs.GetString(game::kJsonDataKey);

    // Designer edits to the same assets, their run state included.
    edit("assets/values.json", "\"name\": \"Coins\"", "\"defaultValue\": 0", "\"defaultValue\": 50");
    edit("assets/combat.json", "\"name\": \"SMG_Settings\"", "\"unlockProgression\": 0", "\"unlockProgression\": 10");
    edit("assets/combat.json", "\"name\": \"SMG_Settings\"", "\"bulletDamage\": 5", "\"bulletDamage\": 6");
    // The first brace after the name closes the entry, so this adds a field at its end: a
    // designer's list of [7] against the player's [3].
    edit("assets/shop.json", "\"name\": \"UnlockedItems\"", "}", ", \"UnlockedItems\": [7]}");
    watch->Poll();
    ASSERT_EQ(watch->shownText(), "");
    EXPECT_EQ(smg.bulletDamage, 6) << "the designer's settings changed";
    EXPECT_EQ(asset<game::IntValue>("Coins").defaultValue, 50);

    EXPECT_EQ(asset<game::IntValue>("Coins").Value, 1234);
    EXPECT_TRUE(smg.unlocked);
    EXPECT_TRUE(smg.reported);
    EXPECT_EQ(smg.unlockProgression, 55);
    EXPECT_EQ(asset<game::UnlockedItemsScriptable>("UnlockedItems").UnlockedItems, std::vector<int32_t>{3});
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(store->dataContainers[i]->GetMyData().jsondata, records[i]) << "container " << i;
    EXPECT_EQ(prefs.GetString(game::kJsonDataKey), stored) << "a reload saves nothing";

    host::RequestSave(world());
    // Fails if the reload made the unsaved progress count as already saved, because the request
    // would then write nothing.
    EXPECT_NE(prefs.GetString(game::kJsonDataKey), stored) << "and the next save is not skipped";
    EXPECT_NE(prefs.GetString(game::kJsonDataKey).find("1234"), std::string::npos);
}

// Rewrites each asset without changing a value, so any difference in the records afterwards comes
// from the reload itself.
TEST_F(WatchedGame, AnEditThatTouchesEveryFieldOfEveryAssetKeepsTheProgressAndTheGamePlaysOn) {
    world().RunFrames(60);
    asset<game::UnlockedItemsScriptable>("UnlockedItems").Add(3);  // owned since the last save
    auto* store = world().FindObjectOfType<game::DataCenter>();
    ASSERT_NE(store, nullptr);
    std::vector<std::string> records;
    for (auto& container : store->dataContainers) records.push_back(container->GetMyData().jsondata);
    const std::string stored = boot.preferences()->GetString(game::kJsonDataKey);
    // The same values with each entry's fields in the other order: every field reads as changed,
    // so every asset is read again, field by field, and enabled again.
    for (const auto& file : fs::directory_iterator(content.path() / "assets")) {
        sk::Json json;
        sk::JsonParseError error;
        ASSERT_TRUE(sk::ParseJson(ReadText(file.path()), json, error, {.ignoreComments = true})) << file.path();
        sk::Json turnedList = sk::Json::array();
        for (const sk::Json& entry : json.at("assets")) {
            // Type and name stay in front and the rest is reversed: type, name, a, b, c becomes
            // type, name, c, b, a.
            sk::Json turned = sk::Json::object();
            turned["type"] = entry.at("type");
            turned["name"] = entry.at("name");
            std::vector<std::string> keys;
            for (auto it = entry.begin(); it != entry.end(); ++it) keys.push_back(it.key());
            for (auto key = keys.rbegin(); key != keys.rend(); ++key)
                if (*key != "type" && *key != "name") turned[*key] = entry.at(*key);
            turnedList.push_back(std::move(turned));
        }
        json["assets"] = std::move(turnedList);
        std::ofstream(file.path().string() + ".tmp") << json.dump(1);
        fs::rename(file.path().string() + ".tmp", file.path());
    }
    // One poll takes in all the rewritten files together.
    watch->Poll();
    ASSERT_EQ(watch->shownText(), "");
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(store->dataContainers[i]->GetMyData().jsondata, records[i]) << "container " << i;
    EXPECT_EQ(asset<game::UpgradeScriptable>("DamageUpgrade").Price(), 60) << "the price table built again";
    // Item 3 was added without a save, so a reload that saved would have changed this string.
    EXPECT_EQ(boot.preferences()->GetString(game::kJsonDataKey), stored);
    world().RunFrames(120);
    // The shop pages' turn, with the next round (which, a game's own step, draws a tournament).
    world().scenes().LoadScene(0);
    world().RunFrames(120);
    EXPECT_NE(world().FindObjectOfType<game::DataCenter>(), nullptr);
    EXPECT_EQ(asset<game::UnlockedItemsScriptable>("UnlockedItems").UnlockedItems, std::vector<int32_t>{3});
    int owned = 0;
    for (game::PageScriptable* page : world().assets().FindAll<game::PageScriptable>())
        for (const game::ShopItem& item : page->myItems) owned += item.ID == 3 && item.unlocked;
    // Zero would mean the reloaded pages lost sight of the owned item, and two that it is on sale
    // twice.
    EXPECT_EQ(owned, 1) << "the pages read again are set up from the owned items as the round starts";
}

}  // namespace
}  // namespace skyknock
