#pragma once
// The windowed (or offscreen) frame loop and the null presentation for headless runs.
#include <functional>
#include <string>

#include "engine/core/world.h"

namespace skyknock {

struct WindowOptions {
    int width = 540, height = 960;
    bool fullscreen = false;
    bool offscreen = false;
    std::string screenshot;
    int frames = -1;  // -1: until quit
    bool mute = false;  // no sound device; an offscreen run opens one only when SDL_AUDIODRIVER names it
};

// Opens the window (or offscreen surface), adds the input, UI and renderer systems to the world
// and runs world.Step at 60 frames per second until the window closes, Escape is pressed with
// no panel open to close, or `frames` frames have run; then writes the screenshot if one was asked for (the whole
// window). The game's screen follows the window's size and keeps a phone's shape inside it.
// Returns the process exit code.
// noexcept: it runs the frame loop (engine/render/frame_loop.h).
int RunWindowLoop(sk::World& world, const WindowOptions& options,
                  const std::function<void(sk::World&)>& perFrame = {}) noexcept;

// The same systems without a GPU: renderers, materials and UI keep their state as data, and
// input can be fed by code.
void InstallHeadlessPresentation(sk::World& world);

}  // namespace skyknock
