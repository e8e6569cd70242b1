#include "app/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/render/display.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace skyknock {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

void InstallHeadlessPresentation(sk::World& world) {
    if (!sk::RenderSystem::Find(world)) sk::RenderSystem::Install(world);
}

int RunWindowLoop(sk::World& world, const WindowOptions& options, const std::function<void(sk::World&)>& perFrame) {
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as fingers, not also as the mouse
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyknock: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (!options.offscreen) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    int exitCode = 0;
    {
        sk::DisplayOptions d;
        d.width = options.width;
        d.height = options.height;
        d.fullscreen = options.fullscreen;
        d.offscreen = options.offscreen;
        std::string error;
        auto display = sk::Display::Open(d, error);
        if (!display) {
            std::fprintf(stderr, "skyknock: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        auto device = display->CreateDevice(error);
        if (!device) {
            std::fprintf(stderr, "skyknock: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        sk::RenderSystem* renderer = sk::RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(display->width(), display->height());

        bool running = true, focused = true;
        int frame = 0;
        auto last = std::chrono::steady_clock::now();
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_KEYDOWN:
                        if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
                        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                            renderer->setScreenSize(display->width(), display->height());
                        break;
                    default: break;
                }
            }
            if (!running) break;
            if (!focused && !display->offscreen()) {
                // Paused: the game clock stands still until the window is back.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                last = std::chrono::steady_clock::now();
                continue;
            }
            if (perFrame) perFrame(world);
            // Offscreen runs are exact; a window that falls behind catches up in larger steps.
            float dt = kFrame;
            if (!display->offscreen()) {
                const float real = std::chrono::duration<float>(std::chrono::steady_clock::now() - last).count();
                dt = std::clamp(real, kFrame, 0.05f);
            }
            last = std::chrono::steady_clock::now();
            world.Step(dt);
            ++frame;
            const bool lastFrame = options.frames >= 0 && frame >= options.frames;
            if (lastFrame && !options.screenshot.empty()) {
                std::vector<uint8_t> rgba;
                std::string problem;
                if (!renderer->ReadScreen(rgba) ||
                    !sk::WritePng(options.screenshot, renderer->screenWidth(), renderer->screenHeight(), rgba.data(),
                                  &problem)) {
                    std::fprintf(stderr, "skyknock: screenshot not written: %s\n",
                                 problem.empty() ? "nothing was drawn" : problem.c_str());
                    exitCode = 1;
                } else {
                    std::printf("skyknock: wrote %s (%d x %d) after %d frames\n", options.screenshot.c_str(),
                                renderer->screenWidth(), renderer->screenHeight(), frame);
                }
            }
            display->Swap();
            if (lastFrame) break;
            // Sixty frames a second, also without vsync or on faster displays.
            if (!display->offscreen()) std::this_thread::sleep_until(last + std::chrono::microseconds(16600));
        }
        // The GPU objects go while the context still exists; the world keeps a null renderer.
        renderer->ReleaseDevice();
    }
    SDL_Quit();
    return exitCode;
}

}  // namespace skyknock
