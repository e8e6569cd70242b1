// The shipped game scene on windows of every shape: the game's screen keeps a phone's shape,
// and on it the whole joystick and the player's fighter are in view.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/screen_fit.h"
#include "engine/core/content.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace {

// Boots the shipped game once for each window size, runs a few frames, and then measures where
// things ended up. The window size passes through FitGameScreen into the renderer, and the
// joystick and the camera are checked against the renderer's resulting screen, not against the
// window. Each size gets its own store and world, so no state carries over.
sk::Transform* findDeep(sk::Transform* t, std::string_view name) {
    // The object itself comes before its children, depth first, so the first match in child order
    // wins; null when there is none.
    if (t->gameObject()->name() == name) return t;
    for (sk::Transform* child : t->children())
        if (sk::Transform* found = findDeep(child, name)) return found;
    return nullptr;
}

TEST(ScreenFit, JoystickAndPlayerInViewOnEveryWindowShape) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {
        {540, 960},   {960, 540},   {1920, 1080}, {2560, 1440}, {1080, 2400},
        {768, 1024},  {1000, 1000}, {400, 1200},  {64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Declared before the world, so it is destroyed after the world attached to it.
        sk::testing::ScratchStore store;
        sk::World world;
        store.AttachTo(world);
        sk::RenderSystem* renderer = nullptr;
        host::BootSettings settings;
        // This runs before the first scene, so the surface already has its size and the input and
        // UI systems exist when the scene's objects arrive.
        settings.beforeFirstScene = [&](sk::World& w, std::string*) {
            renderer = sk::RenderSystem::Install(w);
            renderer->setSurface(c.width, c.height, skyknock::FitGameScreen(c.width, c.height));
            sk::InputSystem::Install(w);
            sk::UiSystem::Install(w);
            return true;
        };
        const auto content = game::testing::BootShipped(world, settings);
        ASSERT_NE(content, nullptr);
        world.RunFrames(3);

        const float w = static_cast<float>(renderer->screenWidth()), h = static_cast<float>(renderer->screenHeight());
        // Whole pixels cannot hit an aspect exactly, so the limits give way by 1.5 pixels of
        // width: at a height of 64 that is about 0.023.
        EXPECT_LE(w / h, skyknock::kWidestAspect + 1.5f / h);
        EXPECT_GE(w / h, skyknock::kTallestAspect - 1.5f / h);

        auto* joystick = world.FindObjectOfType<sk::Joystick>();
        ASSERT_NE(joystick, nullptr);
        ASSERT_TRUE(joystick->background);
        sk::Vector3 corners[4];
        joystick->background->GetWorldCorners(corners);  // screen pixels under the canvas
        for (const sk::Vector3& p : corners) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, w);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, h);
        }

        sk::GameObject* player = world.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        sk::Camera* camera = sk::Camera::main();
        ASSERT_NE(camera, nullptr);
        // For a 960 x 540 window, a camera still using the window's shape would fail here.
        EXPECT_FLOAT_EQ(camera->aspect(), w / h);
        for (const char* part : {"Pelvis", "Head"}) {
            sk::Transform* t = findDeep(player->transform(), part);
            ASSERT_NE(t, nullptr) << part;
            // Viewport coordinates run from 0 to 1 across the view, so values strictly between
            // them are on screen.
            const sk::Vector3 v = camera->WorldToViewportPoint(t->position());
            EXPECT_GT(v.x, 0) << part;
            EXPECT_LT(v.x, 1) << part;
            EXPECT_GT(v.y, 0) << part;
            EXPECT_LT(v.y, 1) << part;
        }
    }
}

}  // namespace
