// Fitting a screen of limited aspect into a window's surface.
#include <gtest/gtest.h>

#include "engine/render/render_system.h"

namespace sk {
namespace {

TEST(FitScreen, BarsOnlyWhereTheSurfaceIsOutOfRange) {
    constexpr float kTall = 9.0f / 21, kWide = 9.0f / 16;
    struct Case {
        int w, h;
        ScreenRect expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},          // exactly the widest shape
        {480, 960, {0, 0, 480, 960}},          // in range: all of it
        {541, 960, {0, 0, 541, 960}},          // a pixel over: no one-pixel bars
        {600, 960, {30, 0, 540, 960}},         // a little wide
        {960, 540, {328, 0, 304, 540}},        // landscape
        {1920, 1080, {656, 0, 608, 1080}},     // a desktop's full screen
        {400, 1200, {0, 133, 400, 933}},       // taller than the tallest phone
        {0, 0, {0, 0, 1, 1}},                  // minimised: never empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(FitScreen(c.w, c.h, kTall, kWide), c.expected);
    }
    // No limits: always the whole surface.
    EXPECT_EQ(FitScreen(1920, 200, 0, 0), (ScreenRect{0, 0, 1920, 200}));
}

TEST(FitScreen, RendererMeasuresTheScreenNotTheSurface) {
    World world;
    RenderSystem* rs = RenderSystem::Install(world);
    rs->setSurface(1920, 1080, {656, 0, 608, 1080});
    EXPECT_EQ(rs->screenWidth(), 608);
    EXPECT_EQ(rs->screenHeight(), 1080);
    EXPECT_EQ(rs->surfaceWidth(), 1920);
    EXPECT_EQ(Screen::width(), 608);
    // A rectangle reaching off the surface is cut to it.
    rs->setSurface(100, 100, {50, -10, 80, 200});
    EXPECT_EQ(rs->screenRect(), (ScreenRect{50, 0, 50, 100}));
    rs->setScreenSize(300, 200);
    EXPECT_EQ(rs->screenRect(), (ScreenRect{0, 0, 300, 200}));
    EXPECT_EQ(rs->surfaceHeight(), 200);
}

}  // namespace
}  // namespace sk
