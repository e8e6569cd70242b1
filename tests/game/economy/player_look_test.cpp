/*
 * Runs one PlayerLook through its first frame and reads the outcome in three places: the prefs,
 * the children of the parent objects and the captured log. Two of its looks have a template
 * registered and the third has none, so a single run shows both results.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/economy/player_look.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

class Looks : public testing::CoreWorld {};

TEST_F(Looks, EachLookKeepsItsNumberUnderItsOwnKeyAndLoadsThatTemplate) {
    for (const char* name : {"Backpack0", "Backpack2", "Boots1"}) {
        sk::GameObject* t = world->CreateGameObject(name);
        // The template is switched off, so the active child found under Back below shows that the
        // look is switched on when it is placed.
        t->SetActive(false);
        world->assets().AddTemplate(std::string("looks/") + name, t);
    }
    sk::GameObject* fighter = world->CreateGameObject("Fighter");
    sk::GameObject* back = world->CreateGameObject("Back", fighter->transform());
    sk::GameObject* feet = world->CreateGameObject("Feet", fighter->transform());
    // Kept inactive until lookObjects is filled, so the component does not start with an empty
    // list.
    fighter->SetActive(false);
    auto* look = fighter->AddComponent<PlayerLook>();
    look->lookObjects = {{"Backpack", 2, back, "looks"}, {"Boots", 1, feet, "looks"}, {"Hat", 4, back, "looks"}};
    sk::LogCapture log;
    fighter->SetActive(true);
    world->RunFrames(1);

    EXPECT_EQ(prefs->GetInt("Backpack"), 2);
    EXPECT_EQ(prefs->GetInt("Boots"), 1);
    EXPECT_EQ(prefs->GetInt("Hat"), 4);
    // Hat shares this parent with Backpack, so a count of one also shows that the missing template
    // added no child.
    ASSERT_EQ(back->transform()->children().size(), 1u);
    EXPECT_TRUE(back->transform()->children()[0]->gameObject()->activeSelf());
    ASSERT_EQ(feet->transform()->children().size(), 1u);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "looks/Backpack2 is path"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "looks/Hat4 is path"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "No look template \"looks/Hat4\"")) << "a missing look is named";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, " CHECKING :  Boots | 1 | Feet "));
}

}  // namespace
}  // namespace game
