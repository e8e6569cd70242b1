// Presentation: frame cost offscreen at 540 x 960 (llvmpipe here) of primitives, particles and a
// canvas, against the floor of a bare clear and swap; and the drawing of a real game frame, the
// shipped game scene with the player and twelve opponents mid-fight, and that whole frame played
// on (autopilot, step, drawing, swap).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/shipped_boot.h"
#include "game/host/content_names.h"
#include "game/host/pilot_seat.h"
#include "game/host/round_watcher.h"
#include "pilots/autopilot.h"
#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/gl_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sk::bench {

namespace {

// Opens the display on the first call and hands the same one to every scene. A failed open is
// remembered as null and not tried again, so callers check the pointer before creating a device.
Display* display() {
    static Display* d = [] {
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before the display is opened below.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        DisplayOptions o;
        o.offscreen = true;
        return Display::Open(o, error).release();  // kept for the whole run
    }();
    return d;
}

// A synthetic scene with a chosen number of primitives, particles and canvas elements. The
// constructor cannot return a failure, so it leaves ok false and renderer null when there is no
// device; check ok before calling Frame.
struct Scene {
    World world;
    RenderSystem* renderer = nullptr;
    Material material;
    bool ok = false;

    Scene(int primitives, int particles, int uiElements) {
        world.MakeCurrent();
        Display* d = display();
        std::string error;
        auto device = d ? d->CreateDevice(error) : nullptr;
        if (!device) return;
        renderer = RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(540, 960);
        UiSystem::Install(world);
        auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->transform()->setPosition({0, 0, -30});
        cam->clearFlags = CameraClearFlags::SolidColor;
        world.CreateGameObject("Sun")->AddComponent<Light>()->transform()->setEulerAngles({50, -30, 0});
        material.color = {0.8f, 0.3f, 0.2f, 1};
        const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                       PrimitiveType::Cylinder};
        // Lays the parts out in rows of 20, one unit apart across and two units apart upwards,
        // cycling through the four shapes. Part 45 is a sphere (45 % 4 = 1) in column 5 of row 2,
        // at x = -5 and y = -6.
        for (int i = 0; i < primitives; ++i) {
            auto* r = world.CreateGameObject("Part")->AddComponent<MeshRenderer>();
            r->mesh = kinds[i % 4];
            r->size = {0.8f, 1.6f, 0.8f};
            r->sharedMaterial = &material;
            r->transform()->setPosition({(i % 20) - 10.0f, (i / 20) * 2 - 10.0f, 0});
        }
        if (particles > 0) {
            auto* ps = world.CreateGameObject("Flame")->AddComponent<ParticleSystem>();
            // No steady emission, no speed and a lifetime of a million seconds: the single burst
            // below stays the whole load, so later frames have the same particles to draw as the
            // first.
            ps->emissionRate = 0;
            ps->startLifetime = 1e6f;
            ps->startSpeed = 0;
            ps->shapeRadius = 8;
            ps->shape = ParticleShape::Sphere;
            ps->maxParticles = particles;
            ps->additive = true;
            ps->Emit(particles);
        }
        if (uiElements > 0) {
            GameObject* root = world.CreateGameObject("Canvas");
            root->AddComponent<Canvas>();
            root->AddComponent<RectTransform>();
            // Four columns 250 apart, centred on x = 0, with rows 70 apart from y = -850 upwards.
            // Element 7 is in column 3 of row 1, at x = 375 and y = -780.
            for (int i = 0; i < uiElements; ++i) {
                GameObject* o = world.CreateGameObject("Element", root->transform());
                auto* rt = o->AddComponent<RectTransform>();
                rt->setSizeDelta({200, 80});
                rt->setAnchoredPosition({(i % 4) * 250.0f - 375, (i / 4) * 70.0f - 850});
                // Every fifth element is a text and the rest are images, so 100 elements give 20
                // texts and 80 images. Odd-numbered images are rounded and even-numbered ones
                // plain, which mixes the sprite kinds.
                if (i % 5 == 0) {
                    auto* t = o->AddComponent<Text>();
                    t->text = "Coins " + std::to_string(i);
                } else {
                    auto* img = o->AddComponent<Image>();
                    img->sprite = i % 2 ? ImageSprite::RoundedRect : ImageSprite::None;
                    img->color = {0.2f, 0.6f, 1, 0.8f};
                }
            }
        }
        ok = true;
    }

    // Steps the world as well as presenting the picture, so these figures include the simulation
    // step, unlike GameFrame::Draw.
    void Frame() {
        world.Step(1.0f / 60);
        display()->Swap();
        renderer->device()->Finish();
    }
};

void runFrames(benchmark::State& state, int primitives, int particles, int ui) {
    Scene scene(primitives, particles, ui);
    if (!scene.ok) {
        state.SkipWithError("no offscreen OpenGL 3.3 context");
        return;
    }
    scene.Frame();  // first frame builds caches (capsule meshes, text pictures)
    for (auto _ : state) scene.Frame();
    // A rate counter is divided by the elapsed time, which turns the iteration count into frames
    // per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Taken from the last frame alone, not summed over the run.
    state.counters["draws"] = scene.renderer->lastStats().drawCalls;
}

}  // namespace

}  // namespace sk::bench

namespace fighters_bench {
sk::Vector3 ExtraSpawn(int i);  // the benchmark-only spawn points of the rounds benchmark
}

namespace sk::bench {

namespace {

// The game scene of the shipped content with the player and 3 + 9 opponents, fought by the
// autopilot until bullets fly, particles burn and the health bars show; then the same moment is
// drawn again and again, so every run draws the same picture.
struct GameFrame {
    World world;
    std::unique_ptr<Content> content;
    std::unique_ptr<pilots::Autopilot> pilot;
    host::PilotSeat seat;
    RenderSystem* renderer = nullptr;
    bool ok = false;

    GameFrame() {
        Display* d = display();
        std::string error;
        auto device = d ? d->CreateDevice(error) : nullptr;
        if (!device) return;
        content = BootShipped(world, {.seed = 7, .firstScene = false});
        InputSystem::Install(world);
        UiSystem::Install(world);
        renderer = RenderSystem::Install(world, std::move(device));
        renderer->setScreenSize(540, 960);
        world.scenes().LoadScene(0);
        world.Step(1.0f / 60);
        for (int i = 0; i < 9; ++i)
            world.Instantiate(world.assets().FindTemplate(host::names::kOpponentTemplate), fighters_bench::ExtraSpawn(i),
                              Quaternion(1, 0, 0, 0));
        pilot = std::make_unique<pilots::Autopilot>(pilots::Autopilot::Plan::Fight, 7);
        for (int i = 0; i < 240 && !host::RoundWatcher::Over(world); ++i) {
            seat.Play(world, *pilot);
            world.Step(1.0f / 60);
            display()->Swap();
            renderer->device()->Finish();
        }
        ok = !host::RoundWatcher::Over(world);
    }

    // Ends the render frame directly, without World::Step, so no game time passes between draws
    // and the fight stands still.
    void Draw() {
        renderer->EndFrame();
        display()->Swap();
        renderer->device()->Finish();
    }

    // One whole frame as the window loop runs it: the autopilot's look and touch, the frame's
    // steps and scripts, the drawing and the swap. A round that ends starts again with its
    // twelve opponents, as the rounds benchmark does, so every frame has a fight to draw.
    void Whole() {
        seat.Play(world, *pilot);
        world.Step(1.0f / 60);
        display()->Swap();
        renderer->device()->Finish();
        if (host::RoundWatcher::Over(world)) {
            seat.Release(world);
            world.scenes().LoadScene(0);
            world.Step(1.0f / 60);
            for (int i = 0; i < 9; ++i)
                world.Instantiate(world.assets().FindTemplate(host::names::kOpponentTemplate),
                                  fighters_bench::ExtraSpawn(i), Quaternion(1, 0, 0, 0));
            pilot = std::make_unique<pilots::Autopilot>(pilots::Autopilot::Plan::Fight, 7 + ++restarts);
        }
    }
    int restarts = 0;
};

}  // namespace

// Only the drawing of the frame: cameras, particles and the canvas, then the swap.
static void BM_GameFrame_PlayerAnd12(benchmark::State& state) {
    GameFrame frame;
    if (!frame.ok) {
        state.SkipWithError(frame.renderer ? "the round ended before the measured moment"
                                           : "no offscreen OpenGL 3.3 context or no content");
        return;
    }
    // One untimed draw comes before both the optional picture and the measured loop, so the cost
    // of a first draw stays out of the figures.
    frame.Draw();
    // SKYKNOCK_BENCH_SHOT=F.png keeps the measured picture, to compare renderer changes by.
    if (const char* shot = std::getenv("SKYKNOCK_BENCH_SHOT")) {
        std::vector<uint8_t> rgba;
        if (frame.renderer->ReadScreen(rgba)) WritePng(shot, 540, 960, rgba.data());
    }
    for (auto _ : state) frame.Draw();
    // These are the numbers of the last draw; they can stand for the whole run because the loop
    // repeats the same moment.
    const RenderStats& s = frame.renderer->lastStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["particles"] = s.particles;
    state.counters["ui_quads"] = s.overlayQuads;
}
BENCHMARK(BM_GameFrame_PlayerAnd12)->Unit(benchmark::kMillisecond);

// The whole frame of the same fight, played on: autopilot, step, drawing and swap (the drawing
// alone is the benchmark above).
static void BM_WholeFrame_PlayerAnd12(benchmark::State& state) {
    GameFrame frame;
    if (!frame.ok) {
        state.SkipWithError(frame.renderer ? "the round ended before the measured moment"
                                           : "no offscreen OpenGL 3.3 context or no content");
        return;
    }
    for (auto _ : state) frame.Whole();
    state.counters["draws"] = frame.renderer->lastStats().drawCalls;
    state.counters["rounds_restarted"] = frame.restarts;
}
BENCHMARK(BM_WholeFrame_PlayerAnd12)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The three numbers are primitives, particles and canvas elements. With all at zero the camera,
// the light and the world step remain, which is the floor to subtract from the figures below.
static void BM_Frame_ClearAndSwap(benchmark::State& state) { runFrames(state, 0, 0, 0); }
static void BM_Frame_200Primitives(benchmark::State& state) { runFrames(state, 200, 0, 0); }
static void BM_Frame_500Particles(benchmark::State& state) { runFrames(state, 0, 500, 0); }
static void BM_Frame_Canvas100(benchmark::State& state) { runFrames(state, 0, 0, 100); }
static void BM_Frame_AllTogether(benchmark::State& state) { runFrames(state, 200, 500, 100); }
BENCHMARK(BM_Frame_ClearAndSwap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_200Primitives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_500Particles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Canvas100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_AllTogether)->Unit(benchmark::kMillisecond);

}  // namespace sk::bench
