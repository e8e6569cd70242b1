// The round's controls, words, arrows and health bars under the panels that cover the round, and
// the pause menu's stopped clock, on the shipped game scene.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/economy/screen_panel.h"
#include "game/match/pause_menu.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// Plays the shipped game scene and checks what the player sees, and what moves, while a panel
// covers a round. The first test walks a table of covers, each with a way to open it and perhaps a
// way to close it, and looks at one shared list of controls before, during and after. The other
// two tests stop the clock through the pause menu, then end the pause by Resume or by a scene
// load. Both answer the consent notice with Play before they touch the pause button.
class RoundCover : public ShippedServices {
public:
    // Hides the base's one-argument version of the same name, so the call has to name the base
    // class.
    void StartRound() { ShippedServices::StartRound(1.0f); }
    // Null both when nothing is at the path and when the object there lacks the component. Public
    // because the table's lambdas reach it through a RoundCover&, which protected access from a
    // test's derived class does not allow.
    template <class T>
    T* On(const std::string& path) {
        sk::GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// A path belongs here only if it is shown in a running round, since the "before" check fails
// otherwise.
const char* const kRoundControls[] = {"Canvas/HealthBars",   "Canvas/JoystickArea", "Canvas/DirectionPointer",
                                      "Canvas/EdgeArrows",   "Canvas/KillPraise",   "Canvas/AutoShoot",
                                      "Canvas/Popups",       "Canvas/PauseButton",  "SocialScreen/ShareButton"};

TEST_F(RoundCover, EveryPanelThatCoversTheRoundHidesItsControlsUntilItGoes) {
    struct Case {
        const char* cover;
        std::function<void(RoundCover&)> open;
        std::function<void(RoundCover&)> close;  // null: the panel stays until the next round
    };
    const Case cases[] = {
        {"the lost round's panel", [](RoundCover& t) { t.Asset<GameEvent>("OnRoundLost")->Raise(); }, nullptr},
        {"the won round's panel and the board", [](RoundCover& t) { t.Asset<GameEvent>("OnRoundFinished")->Raise(); },
         nullptr},
        {"settings", [](RoundCover& t) { t.Press("Canvas/Settings/Open"); },
         [](RoundCover& t) { t.Press("Canvas/Settings/Panel/Close"); }},
        {"the pause menu", [](RoundCover& t) { t.Press("Canvas/PauseButton"); },
         [](RoundCover& t) { t.Press("Canvas/Pause/Panel/Card/Resume"); }},
        {"the shop", [](RoundCover& t) { t.On<ScreenPanelOpener>("ShopScreen")->Open(); },
         [](RoundCover& t) { t.On<ScreenPanelOpener>("ShopScreen")->Close(); }},
        {"the weapons screen", [](RoundCover& t) { t.On<ScreenPanelOpener>("UnlockScreen")->Open(); },
         [](RoundCover& t) { t.On<ScreenPanelOpener>("UnlockScreen")->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        // A fresh launch for each case, because the first two panels are never closed here and
        // would still cover the next case's round.
        Relaunch();
        StartRound();
        for (const char* control : kRoundControls) EXPECT_TRUE(Shown(control)) << control << " before";
        c.open(*this);
        world->RunFrames(1);
        for (const char* control : kRoundControls) EXPECT_FALSE(Shown(control)) << control << " over the panel";
        // Calling an empty std::function throws, so cases without a way to close stop here.
        if (!c.close) continue;
        c.close(*this);
        world->RunFrames(1);
        for (const char* control : kRoundControls) EXPECT_TRUE(Shown(control)) << control << " after";
    }
}

// Paused half a second in: nothing moves, the round's clock stands still and the onboarding
// opponent (due 0.5 s after the round's scene loads) does not come; after Resume all goes on.
TEST_F(RoundCover, ThePauseMenuStopsTheRoundsClockAndPhysicsUntilResume) {
    Run();
    Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
    Asset<BoolValue>("GameStarted")->MyValue(true);
    Asset<GameEvent>("OnGameStarted")->Raise();
    world->RunFrames(3);
    auto* pelvis = On<sk::Rigidbody>("Player/Pelvis");
    ASSERT_NE(pelvis, nullptr);
    // With a speed of 5 given to it, the body stands still only if physics has stopped.
    pelvis->setVelocity({3, 4, 0});
    const auto fighters = [&] { return world->FindObjectsOfType<HealthHandler>().size(); };
    // Counted before the opponent is due; otherwise it would be in this number already and the
    // growth expected after Resume would not come.
    const size_t fightersBefore = fighters();
    Press("Canvas/PauseButton");
    world->RunFrames(1);
    const double clockAtPause = world->clock().time;
    const sk::Vector3 at = pelvis->position();
    // 120 steps of 1/60 are 2 s, four times the opponent's 0.5 s delay, so a clock still running
    // would bring it in.
    for (int i = 0; i < 120; ++i) world->Step(1.0f / 60);
    EXPECT_EQ(world->clock().time, clockAtPause);
    EXPECT_EQ(pelvis->position(), at);
    EXPECT_EQ(fighters(), fightersBefore) << "the opponent came during the pause";
    EXPECT_TRUE(Asset<BoolValue>("GamePaused")->Value);

    Press("Canvas/Pause/Panel/Card/Resume");
    for (int i = 0; i < 60; ++i) world->Step(1.0f / 60);
    // 60 steps make 1 s. The tolerance lets the clock be one step off (0.017 s) but not two (0.033
    // s).
    EXPECT_NEAR(world->clock().time - clockAtPause, 1.0, 0.02);
    EXPECT_NE(pelvis->position(), at);
    EXPECT_GT(fighters(), fightersBefore);
    EXPECT_FALSE(Asset<BoolValue>("GamePaused")->Value);
}

// The next round's scene load takes the menu away while paused: the clock runs again.
TEST_F(RoundCover, ARoundLoadedWhilePausedRunsItsClock) {
    Run();
    Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
    Press("Canvas/PauseButton");
    // Makes sure the clock had stopped, or the check for 1 below would prove nothing.
    ASSERT_EQ(world->clock().timeScale, 0);
    world->scenes().LoadScene(0);
    world->RunFrames(2);
    EXPECT_EQ(world->clock().timeScale, 1);
    EXPECT_FALSE(Shown("Canvas/Pause/Panel"));
}

}  // namespace
}  // namespace game::testing
