#include "app/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/screen_fit.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/display.h"
#include "engine/render/frame_loop.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/services/audio/audio.h"
#include "engine/ui/canvas.h"
#if SKYKNOCK_INSPECTOR
#include "app/inspector/inspector_overlay.h"
#endif

namespace skyknock {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Input first (it hands fingers to the UI at the start of a frame), then the UI (it lays out
// at the end of a frame), then the renderer, which draws last.
void installInputAndUi(sk::World& world) {
    if (!sk::InputSystem::Find(world)) sk::InputSystem::Install(world);
    if (!sk::UiSystem::Find(world)) sk::UiSystem::Install(world);
}

// Follows the window's drawable size, which changes with resizing, full screen and moves
// between displays of different density.
void fitScreen(sk::RenderSystem& renderer, sk::SdlEventPump& pump, const sk::Display& display) {
    const int w = display.width(), h = display.height();
    if (w <= 0 || h <= 0) return;  // minimised
    renderer.setSurface(w, h, FitGameScreen(w, h));
    pump.setScreen(renderer.screenRect());
}

bool writeScreenshot(sk::RenderSystem& renderer, const std::string& path, int frames) {
    std::vector<uint8_t> rgba;
    std::string problem;
    if (!renderer.ReadSurface(rgba) ||
        !sk::WritePng(path, renderer.surfaceWidth(), renderer.surfaceHeight(), rgba.data(), &problem)) {
        std::fprintf(stderr, "skyknock: screenshot not written: %s\n",
                     problem.empty() ? "nothing was drawn" : problem.c_str());
        return false;
    }
    std::printf("skyknock: wrote %s (%d x %d) after %d frame%s\n", path.c_str(), renderer.surfaceWidth(),
                renderer.surfaceHeight(), frames, frames == 1 ? "" : "s");
    return true;
}

}  // namespace

void InstallHeadlessPresentation(sk::World& world) {
    installInputAndUi(world);
    if (!sk::RenderSystem::Find(world)) sk::RenderSystem::Install(world);
}

int RunWindowLoop(sk::World& world, const WindowOptions& options, const std::function<void(sk::World&)>& perFrame) noexcept {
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
                     "--offscreen --screenshot FILE, or --headless\n");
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
        sk::RenderSystem* renderer = sk::RenderSystem::Install(world, std::move(device));
        // A window is heard. An offscreen run has no one to listen, so it records only when told
        // where to (SDL's disk driver), and then in step with game time.
        sk::Audio* audio = nullptr;
        if (!options.offscreen || options.mute || std::getenv("SDL_AUDIODRIVER"))
            audio = &sk::Audio::Install(world, sk::AudioOptions{options.mute, options.offscreen});
        {
            sk::SdlEventPump pump(*sk::InputSystem::Find(world), display->nativeWindow());
            fitScreen(*renderer, pump, *display);
#if SKYKNOCK_INSPECTOR
            // F1: the live inspector, over the window and ahead of the game's input.
            inspector::InspectorOverlay inspector(world, display->nativeWindow(), pump);
            pump.setFilter([&inspector](const SDL_Event& e) { return inspector.Consume(e); });
#endif
            int frame = 0;
            auto last = std::chrono::steady_clock::now();
            bool focused = true;
            const auto oneFrame = [&]() -> bool {
                if (options.frames >= 0 && frame >= options.frames) return false;
                const sk::PumpResult events = pump.Poll();
                // Closed, or Escape with no panel left to back out of.
                if (events.quit || sk::InputSystem::Find(world)->quitRequested()) return false;
                fitScreen(*renderer, pump, *display);
                focused = pump.focused() || display->offscreen();
                if (audio) audio->SetFocused(focused);
                if (!focused) {
                    // Paused: the game clock stands still until the window is back.
                    last = std::chrono::steady_clock::now();
                    return true;
                }
                if (perFrame) perFrame(world);
                // Offscreen runs are exact; a window that falls behind catches up in larger steps.
                float dt = kFrame;
                if (!display->offscreen()) {
                    const float real =
                        std::chrono::duration<float>(std::chrono::steady_clock::now() - last).count();
                    dt = std::clamp(real, kFrame, 0.05f);
                }
                last = std::chrono::steady_clock::now();
                world.Step(dt);
#if SKYKNOCK_INSPECTOR
                inspector.Draw();
#endif
                ++frame;
                // The last frame is read before the swap, while it is still the one drawn.
                const bool lastFrame = options.frames >= 0 && frame >= options.frames;
                if (lastFrame && !options.screenshot.empty() &&
                    !writeScreenshot(*renderer, options.screenshot, frame))
                    exitCode = 1;
                display->Swap();
                // Nothing throttles an offscreen surface: without waiting, the software
                // rasteriser queues frame after frame and memory grows without bound.
                if (display->offscreen()) renderer->device()->Finish();
                return !lastFrame;
            };
            const auto pacing = [&]() {
                sk::FramePacing p;
                p.paced = !display->offscreen();  // offscreen frames wait for the rasteriser instead
                // A window in the background looks for its focus now and then, without drawing.
                p.framesPerSecond = !focused                         ? 20
                                    : world.clock().targetFrameRate > 0 ? world.clock().targetFrameRate
                                                                        : 60;
                return p;
            };
            sk::RunFrames(oneFrame, pacing);
            // A window closed by the player: the screenshot is the last frame, drawn again
            // (the one shown is gone with the swap) without moving the game on.
            if (options.frames < 0 && !options.screenshot.empty()) {
                if (frame == 0) {
                    std::fprintf(stderr, "skyknock: screenshot not written: the window closed before the first frame\n");
                    exitCode = 1;
                } else {
                    renderer->EndFrame();
                    if (!writeScreenshot(*renderer, options.screenshot, frame)) exitCode = 1;
                }
            }
        }
        // The GPU objects go while the context still exists; the world keeps a null renderer.
        renderer->ReleaseDevice();
        if (audio) audio->Close();
    }
    SDL_Quit();
    return exitCode;
}

}  // namespace skyknock
