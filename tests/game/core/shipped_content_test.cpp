/*
 * Runs the shipped content itself, rather than values made by hand, and checks what the game
 * relies on finding there. Each test starts with `Run`, which loads the content into the fixture's
 * world and opens scene 0, and then looks up assets and scene objects by name, tag or type. Tests
 * about saving go on to `Restart`, which makes a new world while the preferences carry the saved
 * record over. Pointers taken from the world before a restart must be looked up again after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/auto_shoot_toggle.h"
#include "game/core/game_event.h"
#include "game/core/released_save_order.h"
#include "game/core/save_json.h"
#include "game/core/value_assets.h"
#include "game/movement/player_input_handler.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

// The environment variable wins when it is set; otherwise the path is relative to the folder the
// test is run from.
std::filesystem::path ContentRoot() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

// One run of the game on the shipped content: load, open the game scene, play a few frames.
class ShippedContent : public testing::CoreWorld {
protected:
    void Run() {
        content = std::make_unique<sk::Content>(ContentRoot());
        // The first load error, if there is one, goes into the failure message; the empty check
        // keeps index 0 valid.
        ASSERT_TRUE(content->Load(*world)) << (content->errors().empty() ? "" : content->errors()[0].toString());
        world->scenes().LoadScene(0);
        world->RunFrames(3);
    }
    void Restart() {
        RestartWorld();
        Run();
    }
    // Held by the fixture, so it outlives `Run` and stays until the next `Run` replaces it.
    std::unique_ptr<sk::Content> content;
};

TEST_F(ShippedContent, DeclaresTheCoreValuesAndEvents) {
    Run();
    for (const char* name : {"Coins", "PlayerLevel", "CycleIndex", "VictoriesInARow", "Onboarding"})
        EXPECT_NE(world->assets().Find<IntValue>(name), nullptr) << name;
    for (const char* name : {"GameStarted", "GameOver", "KnockoutVictory"}) {
        ASSERT_NE(world->assets().Find<BoolValue>(name), nullptr) << name;
        // An unsavable flag is cleared when it is enabled, so none of these can carry a finished
        // round into the next run.
        EXPECT_FALSE(world->assets().Find<BoolValue>(name)->savable) << name;
    }
    for (const char* name :
         {"OnGameStarted", "OnRoundFinished", "OnRoundLost", "OnGameWonKnockoutVictory", "OnHealthHandlerChanged"})
        EXPECT_NE(world->assets().Find<GameEvent>(name), nullptr) << name;
}

// The game scene dresses the player's fighter through an override of the placed template; the
// template itself, which opponents are made from, keeps its own look and its head tag.
TEST_F(ShippedContent, ThePlayersFighterWearsItsOwnHelmet) {
    Run();
    // Gives null as soon as a step is missing, be it the fighter, the helmet or its renderer, so a
    // renamed bone does not end in a null dereference.
    auto helmetOf = [](const sk::GameObject* fighter) -> const sk::Material* {
        sk::Transform* helmet = fighter ? fighter->transform()->Find("Pelvis/Chest/Head/Helmet") : nullptr;
        auto* renderer = helmet ? helmet->gameObject()->GetComponent<sk::MeshRenderer>() : nullptr;
        return renderer ? renderer->sharedMaterial.get() : nullptr;
    };
    const sk::GameObject* player = world->FindWithTag("Player");
    const sk::GameObject* fighter = world->assets().FindTemplate("fighters/Fighter");
    ASSERT_NE(player, nullptr);
    // Compares pointers: the renderer must share the named asset itself, and a material that
    // merely looks the same would fail.
    EXPECT_EQ(helmetOf(player), world->assets().Find<sk::Material>("PlayerHelmet"));
    EXPECT_EQ(helmetOf(fighter), world->assets().Find<sk::Material>("FighterHelmet"));
    EXPECT_EQ(player->transform()->Find("Pelvis/Chest/Head")->gameObject()->tag(), "PlayerHead");
}

// The round's on-screen switch is the one the player's automatic fire listens to, and it starts on.
TEST_F(ShippedContent, TheAutoFireSwitchDrivesThePlayersAutomaticFire) {
    Run();
    const sk::GameObject* player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* input = player->GetComponent<PlayerInputHandler>();
    auto* toggle = world->FindObjectOfType<AutoShootToggle>(true);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(toggle, nullptr);
    // Checked first because two null pointers would compare equal below and hide a missing link.
    ASSERT_NE(input->autoShootEnabled.get(), nullptr);
    EXPECT_EQ(input->autoShootEnabled.get(), toggle->autoShoottoggle.get());
    EXPECT_TRUE(input->autoShootEnabled->Value);
    // Only the switch is touched; the input sees the change because both hold the same value
    // asset.
    toggle->OnAutoShootToggle();
    EXPECT_FALSE(input->autoShootEnabled->Value) << "switched off, the player's gun waits for taps";
}

TEST_F(ShippedContent, AFreshRunSavesAndTheNextRunLoads) {
    Run();
    EXPECT_EQ(prefs->GetInt(kFreshBuildKey), 1);
    const std::string first = Stored();
    // `rfind` with position 0 can match only at the very start, so a result of 0 means the record
    // begins with this text. The entries after Coins are left open.
    EXPECT_EQ(first.rfind(R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":0}"},)", 0),
              0u)
        << first;

    // Progress made in the first run and saved by it is there in the next one.
    world->assets().Find<IntValue>("Coins")->MyValue(250);
    world->assets().Find<IntValue>("PlayerLevel")->MyValue(3);
    // Saving comes after both writes, so one record carries the coins and the level together.
    world->FindObjectOfType<DataCenter>()->SaveUsingSaveDataHolder();
    Restart();
    EXPECT_EQ(world->assets().Find<IntValue>("Coins")->Value, 250);
    EXPECT_EQ(world->assets().Find<IntValue>("PlayerLevel")->Value, 3);
}

TEST_F(ShippedContent, ACorruptedRecordNeitherCrashesNorIsLost) {
    Run();
    // The text breaks off inside the nested record. It is planted after the first run has set
    // `kFreshBuildKey`, so the next run tries to load it instead of resetting.
    prefs->SetString(kJsonDataKey, R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Na)");
    // Opened after the first run, so the error found below comes from the restart.
    sk::LogCapture log;
    Restart();
    EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), R"({"saveDataHolders":[{"name":"Coins","jsondata":"{\"Na)");
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "cannot be read"));
    std::string problem;
    DataRaw stored;
    // The live key must hold a readable record again, with one entry for each container, while the
    // broken text sits under its own key.
    EXPECT_TRUE(RecordFromJson(std::string_view(Stored()), stored, problem)) << problem;
    EXPECT_EQ(stored.saveDataHolders.size(), world->FindObjectOfType<DataCenter>()->dataContainers.size());
}

// The first releases' record order stays pinned: the shipped list of released containers holds
// it, and the game scene's store lists them first, in that order.
TEST_F(ShippedContent, TheSavedContainersKeepTheReleasedOrder) {
    Run();
    // This list is a required beginning: containers may be added after SelectedHeadgear, but
    // nothing may be inserted, removed or swapped before it.
    const std::vector<std::string> first = {
        "Coins", "PlayerLevel", "CycleIndex", "VictoriesInARow", "Onboarding", "DamageLevel", "HealthLevel",
        "MoneyLevel", "Gun_Settings", "SMG_Settings", "Shotgun_Settings", "AssaultRifle_Settings",
        "BurstGun_Settings", "Sniper_Settings", "Minigun_Settings", "HeavyCannon_Settings", "Knockout",
        "CareerKills", "UnlockedItems", "SelectedColor", "SelectedHeadgear"};
    const auto* released = world->assets().Find<ReleasedSaveOrder>("ReleasedSaveOrder");
    ASSERT_NE(released, nullptr);
    // This form of `std::equal` takes no end for the second range, so the length has to be checked
    // before the comparison.
    ASSERT_GE(released->containers.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), released->containers.begin()));
    const auto* store = world->FindObjectOfType<DataCenter>();
    ASSERT_NE(store, nullptr);
    ASSERT_GE(store->dataContainers.size(), released->containers.size());
    // Covers the whole released list, including names added after the ones pinned above; the index
    // in the message shows which place is off.
    for (size_t i = 0; i < released->containers.size(); ++i)
        EXPECT_EQ(dynamic_cast<const sk::Object*>(store->dataContainers[i].get())->name(), released->containers[i]) << i;
}

}  // namespace
}  // namespace game
