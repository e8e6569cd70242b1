#include "app/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/input/input_system.h"
#include "engine/render/display.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace skyknock {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Input first (it hands fingers to the UI at the start of a frame), then the UI (it lays out
// at the end of a frame), then the renderer, which draws last.
void installInputAndUi(sk::World& world) {
    if (!sk::InputSystem::Find(world)) sk::InputSystem::Install(world);
    if (!sk::UiSystem::Find(world)) sk::UiSystem::Install(world);
}

// SDL's window coordinates (y down, points) to drawable pixels with y up.
sk::Vector2 toScreen(const sk::Display& display, float x, float y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(display.nativeWindow()), &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(display.width()) / ww : 1;
    const float sy = wh > 0 ? static_cast<float>(display.height()) / wh : 1;
    return {x * sx, display.height() - y * sy};
}

float stickAxis(Sint16 v) { return std::clamp(v / 32767.0f, -1.0f, 1.0f); }

}  // namespace

void InstallHeadlessPresentation(sk::World& world) {
    installInputAndUi(world);
    if (!sk::RenderSystem::Find(world)) sk::RenderSystem::Install(world);
}

int RunWindowLoop(sk::World& world, const WindowOptions& options, const std::function<void(sk::World&)>& perFrame) {
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as fingers, not also as the mouse
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skyknock: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Without a screen SDL quietly falls back to a driver that shows nothing; a player would
    // wait in front of nothing. Say so, unless that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!options.offscreen && driver && (!asked || std::string_view(asked) != driver) &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        std::fprintf(stderr,
                     "skyknock: no display to open a window on; run it on a desktop, or use "
                     "--offscreen --frames N --screenshot FILE, or --headless\n");
        SDL_Quit();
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
        installInputAndUi(world);
        sk::InputSystem* input = sk::InputSystem::Find(world);
        sk::RenderSystem* renderer = sk::RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(display->width(), display->height());
        SDL_GameController* pad = nullptr;
        sk::Vector2 stick{0, 0};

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
                        if (!e.key.repeat) input->FeedKey(SDL_GetKeyName(e.key.keysym.sym), true);
                        break;
                    case SDL_KEYUP: input->FeedKey(SDL_GetKeyName(e.key.keysym.sym), false); break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                            input->FeedPointerDown(0, toScreen(*display, e.button.x, e.button.y));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                            input->FeedPointerUp(0, toScreen(*display, e.button.x, e.button.y));
                        break;
                    case SDL_MOUSEMOTION:
                        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                        if (e.motion.state & SDL_BUTTON_LMASK)
                            input->FeedPointerMove(0, toScreen(*display, e.motion.x, e.motion.y));
                        else
                            input->FeedMouseHover(toScreen(*display, e.motion.x, e.motion.y));
                        break;
                    case SDL_FINGERDOWN:
                    case SDL_FINGERMOTION:
                    case SDL_FINGERUP: {
                        // Touch ids never collide with the mouse's finger 0.
                        const int64_t id = (static_cast<int64_t>(e.tfinger.fingerId) & 0xFFFFFFFF) + 1;
                        const sk::Vector2 p{e.tfinger.x * display->width(), (1 - e.tfinger.y) * display->height()};
                        if (e.type == SDL_FINGERDOWN) input->FeedPointerDown(id, p);
                        else if (e.type == SDL_FINGERMOTION) input->FeedPointerMove(id, p);
                        else input->FeedPointerUp(id, p);
                        break;
                    }
                    case SDL_CONTROLLERDEVICEADDED:
                        if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                        break;
                    case SDL_CONTROLLERDEVICEREMOVED:
                        if (pad && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) {
                            SDL_GameControllerClose(pad);
                            pad = nullptr;
                            stick = {0, 0};
                            input->FeedGamepadStick(stick);
                        }
                        break;
                    case SDL_CONTROLLERAXISMOTION:
                        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick.x = stickAxis(e.caxis.value);
                        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick.y = -stickAxis(e.caxis.value);
                        input->FeedGamepadStick(stick);
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            focused = false;
                            input->ReleaseAll();
                        }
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
        if (pad) SDL_GameControllerClose(pad);
        // The GPU objects go while the context still exists; the world keeps a null renderer.
        renderer->ReleaseDevice();
    }
    SDL_Quit();
    return exitCode;
}

}  // namespace skyknock
