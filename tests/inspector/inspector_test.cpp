// The inspector over the shipped game scene in an offscreen window: an edit typed into its own
// field widget with synthetic Dear ImGui input reaches the live component as content loading
// sets it; F1 opens and closes it; a click on a fighter selects the fighter and is not the
// game's, while with the inspector closed the same click is the game's again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/inspector/inspector_overlay.h"
#include "engine/core/content.h"
#include "engine/core/data_folder.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_manager.h"
#include "engine/core/temp_folder.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/camera.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "game/ai/ai_player_detection_handler.h"
#include "game/core/input_manager.h"
#include "game/host/content_names.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/support/sdl_events.h"

namespace skyknock::inspector {
namespace {

class Inspector : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        display = sk::testing::SharedDisplay(why);
        if (!display) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why;
        world.MakeCurrent();
        world.random().InitState(5);
        prefs = sk::Preferences::Open(data.path() / sk::kPreferencesFile, &why);
        ASSERT_NE(prefs, nullptr) << why;
        world.setPreferences(prefs.get());
        const char* root = std::getenv("SKYKNOCK_CONTENT");
        content = std::make_unique<sk::Content>(root ? root : "content");
        ASSERT_TRUE(content->Load(world));
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        auto device = display->CreateDevice(why);
        if (!device) GTEST_SKIP() << "the OpenGL context cannot run the renderer: " << why;
        renderer = sk::RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(display->width(), display->height());
        world.scenes().LoadScene(0);
        world.Step(1.0f / 60);
        // An opponent where the camera looks: on the play plane under the screen's centre.
        sk::Vector3 origin, direction;
        sk::Camera::main()->ScreenPointToRay(sk::Vector2(renderer->screenWidth() / 2.0f, renderer->screenHeight() / 2.0f),
                                             origin, direction);
        const sk::Vector3 centre = origin - direction * (origin.z / direction.z);
        opponent = world.Instantiate(world.assets().FindTemplate(host::names::kOpponentTemplate), centre,
                                     sk::Quaternion(1, 0, 0, 0));
        ASSERT_NE(opponent, nullptr);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pump = std::make_unique<sk::SdlEventPump>(*sk::InputSystem::Find(world), display->nativeWindow());
        pump->setScreen(renderer->screenRect());
        overlay = std::make_unique<InspectorOverlay>(world, display->nativeWindow(), *pump);
        pump->setFilter([this](const SDL_Event& e) { return overlay->Consume(e); });
        overlay->setInputHook([this](ImGuiIO& io) {
            if (script.empty()) return;
            script.front()(io);
            script.pop_front();
        });
        for (int i = 0; i < 30; ++i) Frame();
    }
    void TearDown() override {
        overlay.reset();  // its GL objects go while the context is there
        if (renderer) renderer->ReleaseDevice();
    }

    // One frame as the window loop runs it.
    void Frame() {
        pump->Poll();
        world.Step(1.0f / 60);
        overlay->Draw();
        display->Swap();
        renderer->device()->Finish();
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y) { return sk::testing::LeftButtonEvent(type, x, y); }
    void PressF1() {
        Push(Key(SDL_KEYDOWN, SDLK_F1));
        Push(Key(SDL_KEYUP, SDLK_F1));
        Frame();
    }
    // Clicks a field's editor, types over what it shows and presses Enter, one frame a step,
    // as a designer's hand would reach Dear ImGui.
    void TypeInto(const std::string& fieldKey, const std::string& text) {
        // A selection shows its tab from the next frame on: one frame to switch, one to lay it out.
        Frame();
        Frame();
        const auto rect = overlay->panels().fieldRect(fieldKey);
        ASSERT_TRUE(rect) << fieldKey << " is not drawn";
        const ImVec2 at((rect->minX + rect->maxX) / 2, (rect->minY + rect->maxY) / 2);
        ASSERT_GT(at.x, 0);
        ASSERT_LT(at.y, display->height()) << fieldKey << " lies below the window";
        const auto mouse = [at](bool down) {
            return [at, down](ImGuiIO& io) {
                io.MousePos = at;
                io.MouseDown[0] = down;
            };
        };
        const int enter = ImGui::GetIO().KeyMap[ImGuiKey_Enter];
        script = {mouse(false), mouse(true), mouse(false),
                  [at, text](ImGuiIO& io) {
                      io.MousePos = at;
                      io.AddInputCharactersUTF8(text.c_str());
                  },
                  [at, enter](ImGuiIO& io) {
                      io.MousePos = at;
                      io.KeysDown[enter] = true;
                  },
                  [at, enter](ImGuiIO& io) {
                      io.MousePos = at;
                      io.KeysDown[enter] = false;
                  }};
        while (!script.empty()) Frame();
    }
    // Where a world point is drawn, in SDL's window coordinates (y down).
    SDL_Point WindowPoint(const sk::Vector3& p) const {
        const sk::Vector3 s = sk::Camera::main()->WorldToScreenPoint(p);
        const sk::ScreenRect& r = renderer->screenRect();
        return {static_cast<int>(s.x) + r.x, display->height() - (static_cast<int>(s.y) + r.y)};
    }

    sk::Display* display = nullptr;
    sk::TempFolder data{"skyknock-inspector"};
    std::unique_ptr<sk::Preferences> prefs;
    sk::World world;
    std::unique_ptr<sk::Content> content;
    sk::RenderSystem* renderer = nullptr;
    sk::GameObject* opponent = nullptr;
    std::unique_ptr<sk::SdlEventPump> pump;
    std::unique_ptr<InspectorOverlay> overlay;
    std::deque<std::function<void(ImGuiIO&)>> script;
};

TEST_F(Inspector, AFireIntervalTypedIntoItsWidgetReachesTheLiveBot) {
    PressF1();
    ASSERT_TRUE(overlay->open());
    auto* bot = opponent->GetComponentInChildren<game::AIPlayerDetectionHandler>();
    ASSERT_NE(bot, nullptr);
    ASSERT_EQ(bot->firerate, 0.6f);  // its minfirerate, set when it started
    overlay->panels().Select(bot->gameObject());
    TypeInto("AIPlayerDetectionHandler.firerate", "0.05");
    EXPECT_EQ(bot->firerate, 0.05f) << overlay->panels().editError();  // what content's reader makes of 0.05
    EXPECT_EQ(overlay->panels().editError(), "");
    // A value the field refuses changes nothing, and the panel says why as the checker words it.
    TypeInto("AIPlayerDetectionHandler.firerate", "fast");
    EXPECT_EQ(bot->firerate, 0.05f);
    EXPECT_EQ(overlay->panels().editError(), "firerate: expected float, found string \"fast\"");
    // A setter field: the transform's position, through its setter, places the object in the
    // world at once (a member written behind the transform's back would leave its world pose stale).
    sk::Transform* point = bot->transform();
    TypeInto("Transform.position", "[0.5, 0, 0]");
    EXPECT_EQ(point->localPosition(), sk::Vector3(0.5f, 0, 0));
    const sk::Vector3 expected = point->parent()->TransformPoint(sk::Vector3(0.5f, 0, 0));
    EXPECT_NEAR(glm::length(point->position() - expected), 0, 1e-4f);
}

TEST_F(Inspector, F1OpensAndClosesItAndNeverReachesTheGame) {
    EXPECT_FALSE(overlay->open());
    PressF1();
    EXPECT_TRUE(overlay->open());
    EXPECT_FALSE(sk::InputSystem::Find(world)->GetKey("F1"));
    PressF1();
    EXPECT_FALSE(overlay->open());
    // Closed, other keys are the game's.
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Frame();
    EXPECT_TRUE(sk::InputSystem::Find(world)->GetKey("A"));
    Push(Key(SDL_KEYUP, SDLK_a));
    Frame();
}

TEST_F(Inspector, AClickOnAFighterSelectsItOpenAndIsTheGamesClosed) {
    sk::Transform* pelvis = opponent->transform()->Find("Pelvis");
    auto* input = sk::InputSystem::Find(world);
    // Where the pelvis is drawn now: the camera follows the fighters, so it is asked at each click.
    const auto press = [&] {
        const SDL_Point at = WindowPoint(pelvis->position());
        EXPECT_TRUE(at.x > 0 && at.x < display->width() && at.y > 0 && at.y < display->height())
            << "the opponent is off the screen at " << at.x << ", " << at.y;
        Push(Mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y));
        Frame();
        Push(Mouse(SDL_MOUSEBUTTONUP, at.x, at.y));
    };
    // Open: the click picks the fighter's root and the game sees neither its press nor its release.
    PressF1();
    press();
    EXPECT_FALSE(input->pointerHeld());
    EXPECT_EQ(overlay->panels().selected(), opponent);
    EXPECT_NE(opponent->GetComponent<game::InputManager>(), nullptr);
    Frame();
    EXPECT_FALSE(input->pointerReleasedThisFrame());
    // A click on nothing of the kind (a corner of the screen, away from the fighters) is the game's.
    overlay->panels().Select(nullptr);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, display->width() - 5, display->height() - 5));
    Frame();
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_EQ(overlay->panels().selected(), nullptr);
    Push(Mouse(SDL_MOUSEBUTTONUP, display->width() - 5, display->height() - 5));
    Frame();
    // Closed: the same click on the fighter is the game's, and selects nothing.
    PressF1();
    press();
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_EQ(overlay->panels().selected(), nullptr);
    Frame();
    EXPECT_TRUE(input->pointerReleasedThisFrame());
}

TEST_F(Inspector, AClickOnAGunLyingInTheArenaSelectsTheGun) {
    // A pistol lying above the opponent, where nothing else is.
    sk::GameObject* gun = world.Instantiate(world.assets().FindTemplate("guns/Pistol"),
                                            opponent->transform()->position() + sk::Vector3(0, 4, 0),
                                            sk::Quaternion(1, 0, 0, 0));
    ASSERT_NE(gun, nullptr);
    PressF1();
    const SDL_Point at = WindowPoint(gun->transform()->position());
    Push(Mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y));
    Frame();
    EXPECT_EQ(overlay->panels().selected(), gun);
    EXPECT_FALSE(sk::InputSystem::Find(world)->pointerHeld());
    Push(Mouse(SDL_MOUSEBUTTONUP, at.x, at.y));
    Frame();
}

}  // namespace
}  // namespace skyknock::inspector
