#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/game_event.h"
#include "game/economy/screen_panel.h"
#include "game/economy/spawn_unlock_model.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

// Visits of the shipped unlock screen; the shipped guns unlock at levels 0, 1, 2, 3, 4, 5, 6, 8.
class UnlockScreen : public testing::ShippedGame {
protected:
    WeaponList* List() { return Asset<WeaponList>("WeaponList"); }
    // The guns below `level` as granted on earlier visits.
    void GrantedBelow(int level) {
        for (size_t i = 0; i < List()->weapons.size(); ++i)
            if (WeaponSettings* s = List()->SettingsOf(i); s->unlockLevel < level) s->unlocked = s->reported = true;
    }
    struct Visit {
        float bar = -1;
        int grants = 0;
        std::vector<std::string> shown;  // the models under the studio's spawn point
        SpawnUnlockModel* screen = nullptr;
    };
    Visit VisitAt(int level) {
        Asset<IntValue>("PlayerLevel")->MyValue(level);
        int grants = 0;
        auto connection = Asset<GameEvent>("OnWeaponUnlocked")->OnRaise.Add([&] { ++grants; });
        auto* opener = world->Find("UnlockScreen")->GetComponent<ScreenPanelOpener>();
        opener->Close();
        world->RunFrames(1);
        opener->Open();
        world->RunSeconds(2.2f);  // the bar waits a second, then fills for 0.8 s
        Visit v;
        v.bar = Asset<FloatValue>("UnlockProgress")->Value;
        v.grants = grants;
        v.screen = opener->openPanel() ? opener->openPanel()->GetComponent<SpawnUnlockModel>() : nullptr;
        sk::GameObject* studio = world->Find("UnlockStudio");
        if (sk::Transform* spawn = studio ? studio->transform()->Find("Spawn") : nullptr)
            for (sk::Transform* c : spawn->children())
                if (c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyRequested())
                    v.shown.push_back(c->gameObject()->name());
        return v;
    }
};

TEST_F(UnlockScreen, TheBarBeforeAtAndAfterAnUnlockLevel) {
    Run();
    WeaponSettings* sixth = List()->SettingsOf(6);  // unlocks at 6
    WeaponSettings* last = List()->SettingsOf(7);   // unlocks at 8
    ASSERT_EQ(sixth->unlockLevel, 6);
    ASSERT_EQ(last->unlockLevel, 8);
    GrantedBelow(5);

    // Level 5: the gun of level 5 is won on this visit; the bar is full and its model shows.
    Visit at5 = VisitAt(5);
    EXPECT_EQ(at5.grants, 1);
    EXPECT_FLOAT_EQ(at5.bar, 1.0f);
    EXPECT_TRUE(Asset<BoolValue>("WeaponUnlockedNow")->Value);
    EXPECT_EQ(at5.shown, std::vector<std::string>{"Model"});

    // Level 5 again (a visit before the next unlock level): the gun of 6 is next, from 5 to 6.
    Visit before = VisitAt(5);
    EXPECT_EQ(before.grants, 0);
    EXPECT_FLOAT_EQ(before.bar, 0.0f);
    EXPECT_EQ(before.screen->nextUnlockLevel, 6);
    EXPECT_FALSE(sixth->unlocked);

    // At 6 it is granted, and saved so.
    Visit at6 = VisitAt(6);
    EXPECT_EQ(at6.grants, 1);
    EXPECT_FLOAT_EQ(at6.bar, 1.0f);
    EXPECT_TRUE(sixth->unlocked && sixth->reported);

    // After it, at 7: halfway from 6 to the gun of 8, and that progress is kept in its settings.
    Visit after = VisitAt(7);
    EXPECT_EQ(after.grants, 0);
    EXPECT_FLOAT_EQ(after.bar, 0.5f);
    EXPECT_FLOAT_EQ(last->unlockProgression, 0.5f);
    EXPECT_EQ(after.shown.size(), 1u);

    // The progress and the grants outlive a restart; the next visit starts its bar from there.
    world->Find("UnlockScreen")->GetComponent<ScreenPanelOpener>()->Close();  // closing saves
    Restart();
    EXPECT_TRUE(List()->SettingsOf(6)->unlocked);
    EXPECT_FLOAT_EQ(List()->SettingsOf(7)->unlockProgression, 0.5f);
    Asset<IntValue>("PlayerLevel")->MyValue(7);
    auto* opener = world->Find("UnlockScreen")->GetComponent<ScreenPanelOpener>();
    opener->Open();
    world->RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(Asset<FloatValue>("UnlockProgress")->Value, 0.5f) << "the saved progress shows at once";

    // At 8 the last gun; then the collection is complete.
    Visit at8 = VisitAt(8);
    EXPECT_EQ(at8.grants, 1);
    EXPECT_FLOAT_EQ(at8.bar, 1.0f);
    sk::LogCapture log;
    Visit done = VisitAt(9);
    EXPECT_EQ(done.grants, 0);
    EXPECT_EQ(Asset<IntValue>("AllWeaponsUnlocked")->Value, 1);
    EXPECT_TRUE(done.shown.empty());
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "ALl guns unlocked"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "All Unlocked"));
    sk::GameObject* panel = opener->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->transform()->Find("Bar")->gameObject()->activeSelf());
    EXPECT_TRUE(panel->transform()->Find("AllUnlocked")->gameObject()->activeSelf());
}

// The start screen's Weapons button, and the screen's own Continue button, pressed as a player
// would: the weapon granted on that visit is saved as the screen closes.
TEST_F(UnlockScreen, ContinueOnTheWeaponsScreenSavesTheWeaponItGranted) {
    Run();
    GrantedBelow(5);
    Asset<IntValue>("PlayerLevel")->MyValue(5);
    auto press = [&](const char* name, sk::GameObject* under) {
        for (sk::Button* b : world->FindObjectsOfType<sk::Button>())
            if (b->gameObject()->name() == name && (!under || b->transform()->IsChildOf(under->transform()))) {
                b->Press();
                return true;
            }
        return false;
    };
    int saves = 0;
    auto counting = Asset<GameEvent>("OnSaveRequested")->OnRaise.Add([&] { ++saves; });
    ASSERT_TRUE(press("Weapons", nullptr));
    auto* opener = world->Find("UnlockScreen")->GetComponent<ScreenPanelOpener>();
    ASSERT_TRUE(opener->isOpen());
    world->RunSeconds(2.2f);
    ASSERT_TRUE(List()->SettingsOf(5)->unlocked) << "granted on this visit";
    ASSERT_EQ(opener->alsoActivate.size(), 1u);
    sk::GameObject* studio = opener->alsoActivate[0].get();
    ASSERT_TRUE(studio && studio->activeSelf());

    ASSERT_TRUE(press("ContinueButton", opener->openPanel()));
    EXPECT_EQ(saves, 1) << "closing the screen asks for a save, as the victory screen's Continue does";
    EXPECT_FALSE(opener->isOpen());
    EXPECT_FALSE(studio->activeSelf()) << "its studio stops filming";
    world->RunFrames(2);
    // Opened and closed again: once more, one save.
    ASSERT_TRUE(press("Weapons", nullptr));
    world->RunFrames(1);
    ASSERT_TRUE(press("ContinueButton", opener->openPanel()));
    EXPECT_EQ(saves, 2);
    counting = {};

    Restart();  // what the store holds, with no other save in between
    EXPECT_TRUE(List()->SettingsOf(5)->unlocked);
    EXPECT_TRUE(List()->SettingsOf(5)->reported);
}

TEST_F(UnlockScreen, TwoGunsOfOneLevelAreGrantedTogetherAndTheLaterShows) {
    Run();
    GrantedBelow(5);
    List()->SettingsOf(6)->unlockLevel = 5;
    Visit v = VisitAt(5);
    EXPECT_EQ(v.grants, 2);
    EXPECT_EQ(v.screen->nextWeaponId, 6);
    EXPECT_TRUE(List()->SettingsOf(5)->reported && List()->SettingsOf(6)->reported);
    EXPECT_EQ(v.shown.size(), 1u);
}

}  // namespace
}  // namespace game
