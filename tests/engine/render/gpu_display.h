#pragma once
// One offscreen GL display per test program; GPU tests skip, saying why, where none exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/display.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"

namespace sk::testing {

inline Display* SharedDisplay(std::string& why) {
    static std::string error;
    // Kept open to the end: closing it lets the GL driver unload and strand its allocations.
    static Display* display = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        DisplayOptions o;
        o.offscreen = true;
        return Display::Open(o, error).release();
    }();
    why = error;
    return display;
}

// Installs a GPU renderer of the given screen size into the world, or skips the test.
#define SK_REQUIRE_GPU_RENDERER(world, width, height, out)                                      \
    do {                                                                                        \
        std::string why_;                                                                       \
        ::sk::Display* display_ = ::sk::testing::SharedDisplay(why_);                           \
        if (!display_) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why_;             \
        auto device_ = display_->CreateDevice(why_);                                            \
        if (!device_) GTEST_SKIP() << "the OpenGL context cannot run the renderer: " << why_;   \
        out = ::sk::RenderSystem::Install(world, std::move(device_));                           \
        out->setScreenSize(width, height);                                                      \
    } while (0)

}  // namespace sk::testing
