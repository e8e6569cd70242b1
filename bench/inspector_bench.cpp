// The live inspector's cost to a frame: the shipped game scene drawn offscreen at 540 x 960 as
// the window loop runs a frame (events, step, drawing, swap), without the inspector, with it
// built in and closed, and open on the object tab of the player's fighter; and the closed inspector's own
// work alone (a frame's F1 check and a frame's events offered to it).
#if SKYKNOCK_INSPECTOR
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/inspector/inspector_overlay.h"
#include "bench/shipped_boot.h"
#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/display.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "game/host/content_names.h"

namespace skyknock::inspector::bench {

namespace {

sk::Display* display() {
    static sk::Display* d = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        sk::DisplayOptions o;
        o.offscreen = true;
        return sk::Display::Open(o, error).release();  // kept for the whole run
    }();
    return d;
}

enum class Inspector { None, Closed, Open };

struct WindowFrame {
    sk::World world;
    std::unique_ptr<sk::Content> content;
    sk::RenderSystem* renderer = nullptr;
    std::unique_ptr<sk::SdlEventPump> pump;
    std::unique_ptr<InspectorOverlay> overlay;
    bool ok = false;

    explicit WindowFrame(Inspector inspector) {
        sk::Display* d = display();
        std::string error;
        auto device = d ? d->CreateDevice(error) : nullptr;
        if (!device) return;
        content = sk::bench::BootShipped(world, {.seed = 7, .firstScene = false});
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        renderer = sk::RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(540, 960);
        world.scenes().LoadScene(0);
        pump = std::make_unique<sk::SdlEventPump>(*sk::InputSystem::Find(world), d->nativeWindow());
        pump->setScreen(renderer->screenRect());
        if (inspector != Inspector::None) {
            overlay = std::make_unique<InspectorOverlay>(world, d->nativeWindow(), *pump);
            pump->setFilter([this](const SDL_Event& e) { return overlay->Consume(e); });
        }
        for (int i = 0; i < 60; ++i) Frame();
        if (inspector == Inspector::Open) {
            overlay->SetOpen(true);
            overlay->panels().Select(world.FindWithTag(host::names::kPlayerTag));
        }
        ok = true;
    }
    ~WindowFrame() {
        overlay.reset();
        if (renderer) renderer->ReleaseDevice();
    }

    void Frame() {
        pump->Poll();
        world.Step(1.0f / 60);
        if (overlay) overlay->Draw();
        display()->Swap();
        renderer->device()->Finish();
    }
};

void runFrames(benchmark::State& state, Inspector inspector) {
    WindowFrame frame(inspector);
    if (!frame.ok) {
        state.SkipWithError("no offscreen OpenGL 3.3 context or no content");
        return;
    }
    for (auto _ : state) frame.Frame();
    state.counters["objects"] = static_cast<double>(frame.world.objectCount());
}

}  // namespace

static void BM_WindowFrame_NoInspector(benchmark::State& state) { runFrames(state, Inspector::None); }
static void BM_WindowFrame_InspectorClosed(benchmark::State& state) { runFrames(state, Inspector::Closed); }
static void BM_WindowFrame_InspectorOpen(benchmark::State& state) { runFrames(state, Inspector::Open); }
BENCHMARK(BM_WindowFrame_NoInspector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame_InspectorClosed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame_InspectorOpen)->Unit(benchmark::kMillisecond);

// What the closed inspector adds to each frame on its own: the frame's Draw (a flag) and a
// frame's worth of events offered to it (a mouse move and a key, as a player makes them).
static void BM_InspectorClosed_PerFrameWork(benchmark::State& state) {
    sk::World world;
    world.MakeCurrent();
    sk::InputSystem::Install(world);
    sk::Display* d = display();
    if (!d) {
        state.SkipWithError("no offscreen window");
        return;
    }
    sk::SdlEventPump pump(*sk::InputSystem::Find(world), d->nativeWindow());
    InspectorOverlay overlay(world, d->nativeWindow(), pump);
    SDL_Event motion{}, key{};
    motion.type = SDL_MOUSEMOTION;
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(overlay.Consume(motion));
        benchmark::DoNotOptimize(overlay.Consume(key));
        overlay.Draw();
    }
}
BENCHMARK(BM_InspectorClosed_PerFrameWork);

}  // namespace skyknock::inspector::bench
#endif
