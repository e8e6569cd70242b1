// After a knockout victory the win scene's way on leads through the unlock screen, which grants
// the new level's weapon, and from there to the next tournament.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/keyboard_focus.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/game_event.h"
#include "tests/game/match/shipped_fixture.h"

namespace game::testing {
namespace {

class VictoryUnlock : public ShippedGame {
protected:
    void SetUp() override {
        world->MakeCurrent();
        sk::RenderSystem::Install(*world)->setScreenSize(540, 960);
        input = sk::InputSystem::Install(*world);
        ui = sk::UiSystem::Install(*world);
    }
    void Key(const char* name) {
        input->FeedKey(name, true);
        input->FeedKey(name, false);
        world->RunFrames(1);
    }
    sk::InputSystem* input = nullptr;
    sk::UiSystem* ui = nullptr;
    // The shown copy of a panel under a canvas (the template beside it stays hidden).
    sk::GameObject* ShownChild(const char* parent, const char* name) {
        sk::GameObject* p = world->Find(parent);
        if (!p) return nullptr;
        for (sk::Transform* c : p->transform()->children())
            if (c->gameObject()->name() == name && c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyRequested())
                return c->gameObject();
        return nullptr;
    }
    bool Press(sk::GameObject* root, const char* path) {
        sk::Transform* t = root ? root->transform()->Find(path) : nullptr;
        if (!t || !t->gameObject()->activeInHierarchy()) return false;
        auto* b = t->gameObject()->GetComponent<sk::Button>();
        if (!b || !b->interactable) return false;
        b->Press();
        return true;
    }
    // The referee adds the level, then announces the victory.
    void WinTheTournamentFromLevel(int level) {
        Asset<IntValue>("PlayerLevel")->MyValue(level + 1);
        auto* list = Asset<WeaponList>("WeaponList");
        for (size_t i = 0; i < list->weapons.size(); ++i)
            if (WeaponSettings* s = list->SettingsOf(i); s->unlockLevel <= level) s->unlocked = s->reported = true;
        // As the first touch of the joystick starts the round, then the referee's announcement.
        if (sk::Transform* prompt = world->Find("Canvas")->transform()->Find("StartPrompt"))
            prompt->gameObject()->SetActive(false);
        Asset<BoolValue>("GameStarted")->MyValue(true);
        Asset<GameEvent>("OnGameStarted")->Raise();
        Asset<GameEvent>("OnGameWonKnockoutVictory")->Raise();
        world->RunSeconds(3.5f);  // the board applies the victory, then the way on shows
    }
};

TEST_F(VictoryUnlock, TheWinScenesWayOnShowsTheNewWeaponThenTheNextTournament) {
    Run();
    WeaponSettings* sixth = Asset<WeaponList>("WeaponList")->SettingsOf(6);
    ASSERT_EQ(sixth->unlockLevel, 6);
    int grants = 0;
    auto granted = Asset<GameEvent>("OnWeaponUnlocked")->OnRaise.Add([&] { ++grants; });
    WinTheTournamentFromLevel(5);
    ASSERT_EQ(Asset<IntValue>("PlayerLevel")->Value, 6);
    EXPECT_EQ(ShownChild("ShopCanvas", "VictoryUnlockPanel"), nullptr) << "the win scene comes first";

    ASSERT_TRUE(Press(world->Find("WinCanvas"), "Continue")) << "the win scene's way on is not shown";
    world->RunFrames(2);
    sk::GameObject* unlock = ShownChild("ShopCanvas", "VictoryUnlockPanel");
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(sixth->unlocked);
    EXPECT_TRUE(unlock->transform()->Find("GodRays")->gameObject()->activeSelf()) << "shown as a new weapon";
    ASSERT_NE(world->Find("WinCanvas"), nullptr) << "still over the win scene";

    world->RunSeconds(2.2f);  // the bar fills
    ASSERT_TRUE(Press(unlock, "ContinueButton"));
    world->RunFrames(3);
    EXPECT_EQ(world->Find("WinCanvas"), nullptr) << "the next tournament's game scene, without the win scene";
    EXPECT_EQ(ShownChild("ShopCanvas", "VictoryUnlockPanel"), nullptr);

    // Granted for good: the next launch has it.
    Restart();
    EXPECT_TRUE(Asset<WeaponList>("WeaponList")->SettingsOf(6)->unlocked);
    EXPECT_EQ(Asset<IntValue>("PlayerLevel")->Value, 6);
}

TEST_F(VictoryUnlock, AVictoryThatUnlocksNothingShowsTheBarTowardTheNextWeapon) {
    Run();
    WinTheTournamentFromLevel(6);  // level 7: the next weapon comes at 8
    ASSERT_TRUE(Press(world->Find("WinCanvas"), "Continue"));
    world->RunFrames(2);
    sk::GameObject* unlock = ShownChild("ShopCanvas", "VictoryUnlockPanel");
    ASSERT_NE(unlock, nullptr);
    EXPECT_FALSE(unlock->transform()->Find("GodRays")->gameObject()->activeSelf());
    EXPECT_TRUE(unlock->transform()->Find("Bar")->gameObject()->activeSelf());
    EXPECT_FALSE(Asset<WeaponList>("WeaponList")->SettingsOf(7)->unlocked);
}

TEST_F(VictoryUnlock, TheWholeWayOnWorksFromTheKeyboard) {
    Run();
    world->Find("ConsentScreen")->SetActive(false);  // answered on an earlier start
    WinTheTournamentFromLevel(5);
    // Past the buttons still on the screen (sharing, settings, automatic fire) to the way on.
    sk::GameObject* next = world->Find("WinCanvas")->transform()->Find("Continue")->gameObject();
    for (int i = 0; i < 8 && !(ui->keyboard().focused() && ui->keyboard().focused()->gameObject() == next); ++i) Key("Tab");
    ASSERT_NE(ui->keyboard().focused(), nullptr);
    ASSERT_EQ(ui->keyboard().focused()->gameObject(), next);
    Key("Return");
    world->RunFrames(1);
    sk::GameObject* unlock = ShownChild("ShopCanvas", "VictoryUnlockPanel");
    ASSERT_NE(unlock, nullptr);
    ASSERT_NE(ui->keyboard().focused(), nullptr);
    EXPECT_TRUE(ui->keyboard().focused()->transform()->IsChildOf(unlock->transform())) << "the unlock screen takes the focus";
    Key("Escape");  // its Continue is the way back
    world->RunFrames(2);
    EXPECT_FALSE(input->quitRequested());
    EXPECT_EQ(world->Find("WinCanvas"), nullptr);
}

}  // namespace
}  // namespace game::testing
