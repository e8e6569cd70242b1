// The desktop input source, fed with SDL events on an offscreen window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/support/sdl_events.h"

namespace sk {
namespace {

class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        display = testing::SharedDisplay(why);
        if (!display) GTEST_SKIP() << "no offscreen window: " << why;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's opening left behind
        input = InputSystem::Install(world);
        downConnection = input->OnFingerDown.Add([this](Finger& f) { downs.push_back(f.screenPosition); });
        upConnection = input->OnFingerUp.Add([this](Finger& f) { ups.push_back(f.screenPosition); });
    }
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event mouse(Uint32 type, int x, int y) { return testing::LeftButtonEvent(type, x, y); }
    static SDL_Event touch(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    Display* display = nullptr;
    World world;
    InputSystem* input = nullptr;
    std::vector<Vector2> downs, ups;
    Connection downConnection, upConnection;
};

TEST_F(Pump, PointersCountFromTheFittedScreenAndBarsAreNotTheGames) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(display->nativeWindow()), &ww, &wh);
    ASSERT_EQ(display->width(), ww);  // no high-density scaling on the offscreen window
    SdlEventPump pump(*input, display->nativeWindow());
    pump.setScreen({100, 0, ww - 200, wh});  // bars 100 pixels wide at the sides
    // The mouse in the middle of the window (y down): the middle of the screen (y up).
    push(mouse(SDL_MOUSEBUTTONDOWN, ww / 2, wh / 4));
    // A touch that lands on the left bar, moves onto the screen and lifts there: not the game's.
    push(touch(SDL_FINGERDOWN, 7, 0.05f, 0.5f));
    push(touch(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    push(touch(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_FALSE(pump.Poll().quit);
    world.Step(1.0f / 60);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_FLOAT_EQ(downs[0].x, ww / 2 - 100);
    EXPECT_FLOAT_EQ(downs[0].y, wh - wh / 4);
    EXPECT_TRUE(ups.empty());
    // Released over the bar: still the game's finger, lifted off the screen's edge.
    push(mouse(SDL_MOUSEBUTTONUP, 20, wh / 4));
    pump.Poll();
    world.Step(1.0f / 60);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_FLOAT_EQ(ups[0].x, 20 - 100);
}

TEST_F(Pump, ReportsQuitAndReleasesEverythingOnFocusLoss) {
    SdlEventPump pump(*input, display->nativeWindow());
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    push(resized);
    EXPECT_FALSE(pump.Poll().quit);

    push(mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    pump.Poll();
    EXPECT_FALSE(pump.focused());
    world.Step(1.0f / 60);
    EXPECT_FALSE(input->pointerHeld());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(pump.Poll().quit);
    // Escape is the UI's first (a panel backs out); with no UI at all it asks to quit.
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    push(escape);
    EXPECT_FALSE(pump.Poll().quit);
    EXPECT_FALSE(input->quitRequested());
    world.Step(1.0f / 60);
    EXPECT_TRUE(input->quitRequested());
}

// The keys a person presses reach the buttons under the names the focus knows.
TEST_F(Pump, KeysReachTheButtonsFocus) {
    RenderSystem::Install(world)->setScreenSize(540, 960);
    UiSystem* ui = UiSystem::Install(world);
    GameObject* root = world.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    std::vector<std::string> clicks;
    std::vector<Connection> connections;
    Button* buttons[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* o = world.CreateGameObject(i ? "Back" : "Play", root->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->setSizeDelta({300, 150});
        rt->setAnchoredPosition({i ? 300.0f : -300.0f, 0});
        o->AddComponent<Image>();
        buttons[i] = o->AddComponent<Button>();
        connections.push_back(buttons[i]->clicked.Add([&clicks, o] { clicks.push_back(o->name()); }));
    }
    buttons[1]->cancel = true;
    SdlEventPump pump(*input, display->nativeWindow());
    auto press = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        push(e);
        EXPECT_FALSE(pump.Poll().quit);
        world.Step(1.0f / 60);
    };
    press(SDLK_TAB, true);
    press(SDLK_TAB, false);
    EXPECT_EQ(ui->keyboard().focused(), buttons[0]);
    press(SDLK_LSHIFT, true);
    press(SDLK_TAB, true);
    press(SDLK_TAB, false);
    press(SDLK_LSHIFT, false);
    EXPECT_EQ(ui->keyboard().focused(), buttons[1]);
    press(SDLK_TAB, true);
    press(SDLK_KP_ENTER, true);
    press(SDLK_KP_ENTER, false);
    press(SDLK_SPACE, true);
    press(SDLK_SPACE, false);
    press(SDLK_ESCAPE, true);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play", "Back"}));
    EXPECT_FALSE(input->quitRequested());
}

}  // namespace
}  // namespace sk
