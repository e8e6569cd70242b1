// The shipped screens on the keyboard: keys fed as the desktop source names them, through the
// input system, on the game scene as a first start shows it.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/keyboard_focus.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class KeyboardScreens : public ShippedServices {
protected:
    void SetUp() override {
        world->MakeCurrent();
        sk::RenderSystem::Install(*world)->setScreenSize(540, 960);
        input = sk::InputSystem::Install(*world);
        ui = sk::UiSystem::Install(*world);
    }
    void Key(const char* name) {
        input->FeedKey(name, true);
        world->Step(1.0f / 60);
        input->FeedKey(name, false);
        world->Step(1.0f / 60);
    }
    sk::GameObject* Focused() {
        sk::Button* b = ui->keyboard().focused();
        return b ? b->gameObject() : nullptr;
    }
    // Tabs to the button at the path; false when a round of Tabs never reaches it.
    bool TabTo(const std::string& path) {
        for (int i = 0; i < 12; ++i) {
            Key("Tab");
            if (Focused() && Focused() == At(path)) return true;
        }
        return false;
    }
    sk::InputSystem* input = nullptr;
    sk::UiSystem* ui = nullptr;
};

TEST_F(KeyboardScreens, EscapeNeverAcceptsTheConsentNotice) {
    Run();
    ASSERT_TRUE(Shown(kFirst));
    Key("Tab");
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(Focused()->transform()->IsChildOf(At(kFirst)->transform())) << "the game behind the notice is out of reach";

    // The page of more information backs out to the notice.
    ASSERT_TRUE(TabTo(std::string(kFirst) + "/Panel/MoreInfo"));
    Key("Return");
    ASSERT_TRUE(Shown(kSecond));
    Key("Escape");
    EXPECT_TRUE(Shown(kFirst));
    EXPECT_FALSE(input->quitRequested());

    // On the notice itself Escape only asks to quit.
    Key("Escape");
    EXPECT_TRUE(input->quitRequested());
    world->RunFrames(5);
    EXPECT_TRUE(Shown(kFirst));
    EXPECT_FALSE(std::filesystem::exists(ConsentFile()));
}

TEST_F(KeyboardScreens, EscapeClosesTheSettingsPanelBeforeItQuits) {
    Run();
    ASSERT_TRUE(TabTo(std::string(kFirst) + "/Panel/Play"));
    Key("Space");
    ASSERT_FALSE(Shown("ConsentScreen/Windows"));
    EXPECT_EQ(ConsentBytes(), EncodePlayerData({true, true, true}));

    ASSERT_TRUE(TabTo("Canvas/Settings/Open"));
    Key("Keypad Enter");
    ASSERT_TRUE(Shown("Canvas/Settings/Panel"));
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(Focused()->transform()->IsChildOf(At("Canvas/Settings/Panel")->transform()));
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/Settings/Panel"));
    EXPECT_FALSE(input->quitRequested());
    // With no panel left, Escape pauses rather than quitting at once.
    Key("Escape");
    EXPECT_TRUE(Shown("Canvas/Pause/Panel"));
    EXPECT_FALSE(input->quitRequested());
}

// Escape opens the pause menu and backs out of it; its Settings opens over it and closes back
// to it; its Quit saves, then asks to quit.
TEST_F(KeyboardScreens, EscapePausesAndOnlyTheMenusQuitLeaves) {
    Run();
    ASSERT_TRUE(TabTo(std::string(kFirst) + "/Panel/Play"));
    Key("Space");
    ASSERT_FALSE(Shown("ConsentScreen/Windows"));

    Key("Escape");
    ASSERT_TRUE(Shown("Canvas/Pause/Panel"));
    EXPECT_EQ(world->clock().timeScale, 0);
    EXPECT_TRUE(Asset<BoolValue>("GamePaused")->Value);
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/Pause/Panel"));
    EXPECT_EQ(world->clock().timeScale, 1);
    EXPECT_FALSE(Asset<BoolValue>("GamePaused")->Value);
    EXPECT_FALSE(input->quitRequested());

    Key("Escape");
    ASSERT_TRUE(TabTo("Canvas/Pause/Panel/Card/Settings"));
    Key("Return");
    ASSERT_TRUE(Shown("Canvas/Settings/Panel"));
    Key("Escape");
    EXPECT_FALSE(Shown("Canvas/Settings/Panel"));
    EXPECT_TRUE(Shown("Canvas/Pause/Panel"));

    int saves = 0;
    const sk::Connection counting = Asset<GameEvent>("OnSaveRequested")->OnRaise.Add([&] { ++saves; });
    ASSERT_TRUE(TabTo("Canvas/Pause/Panel/Card/Quit"));
    Key("Return");
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(input->quitRequested());
}

}  // namespace
}  // namespace game::testing
