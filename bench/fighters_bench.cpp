// Whole rounds as --autoplay plays them, measured against Bullet's own step: the player and 3
// opponents (the shipped round), and 1 + 12 on benchmark-only spawn points. Each reports the
// real-time factor and the share of wall time spent outside Bullet's step (agents, leashes,
// target volumes, brains, guns, bullets, UI, contacts and the engine around them). Ray casts
// report the heap allocations each one makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/shipped_boot.h"
#include "game/host/content_names.h"
#include "game/host/pilot_seat.h"
#include "game/host/round_watcher.h"
#include "pilots/autopilot.h"
#include "tests/support/allocations/allocation_count.h"
#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"

namespace fighters_bench {

constexpr float kFrame = 1.0f / 60;

// Benchmark-only places for nine more opponents: the floor, the low ledges, the middle block
// and the high ledges.
const sk::Vector3 kExtraSpawns[9] = {{-12, 0.05f, 0}, {12, 0.05f, 0},  {-2.5f, 0.05f, 0}, {-9.5f, 7.45f, 0},
                                     {8.5f, 7.45f, 0}, {0, 13.45f, 0}, {-8, 20.45f, 0},   {8, 20.45f, 0},
                                     {0, 24, 0}};

// Past nine, the places repeat a little higher and further in, one ring of nine at a time, so
// no two fighters start inside each other (1 + 25 and 1 + 50 for the scaling figures).
sk::Vector3 ExtraSpawn(int i) {
    const sk::Vector3 base = kExtraSpawns[i % 9];
    const int ring = i / 9;
    const float inward = base.x > 0 ? -1.0f : 1.0f;
    return {base.x + inward * 1.1f * static_cast<float>(ring), std::min(base.y + 1.9f * static_cast<float>(ring), 27.0f),
            0};
}

struct Round {
    sk::World world;
    std::unique_ptr<sk::Content> content;
    std::unique_ptr<pilots::Autopilot> pilot;
    host::PilotSeat seat;
    int extra = 0;
    int rounds = 0;

    explicit Round(int extraOpponents) : extra(extraOpponents) {
        content = sk::bench::BootShipped(world, {.seed = 7, .firstScene = false});
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        sk::RenderSystem::Install(world);
        begin();
    }

    void begin() {
        world.scenes().LoadScene(0);
        world.Step(kFrame);
        for (int i = 0; i < extra; ++i)
            world.Instantiate(world.assets().FindTemplate(host::names::kOpponentTemplate), ExtraSpawn(i), sk::Quaternion(1, 0, 0, 0));
        pilot = std::make_unique<pilots::Autopilot>(pilots::Autopilot::Plan::Fight, 7 + rounds);
        ++rounds;
    }

    void Frame() {
        seat.Play(world, *pilot);
        world.Step(kFrame);
        if (host::RoundWatcher::Over(world)) {
            seat.Release(world);
            begin();
        }
    }
};

void Measure(benchmark::State& state, int extraOpponents) {
    Round round(extraOpponents);
    for (int i = 0; i < 60; ++i) round.Frame();  // the first touch and the first second
    const sk::PhysicsWorld& physics = sk::PhysicsWorld::Of(round.world);
    const double simStart = round.world.clock().frameTime;
    const double bulletStart = physics.stepSeconds();
    const int roundsStart = round.rounds;
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) round.Frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A round restart reloads the scene inside Frame, so simulated time is counted in frames.
    const double simulated = static_cast<double>(state.iterations()) * kFrame;
    (void)simStart;
    const double inBullet = sk::PhysicsWorld::Of(round.world).stepSeconds() - bulletStart;
    state.counters["realtime_x"] = wall > 0 ? simulated / wall : 0;
    state.counters["outside_bullet_%"] = wall > 0 ? 100.0 * (1 - inBullet / wall) : 0;
    state.counters["rounds_restarted"] = round.rounds - roundsStart;
    // Fighters at the start of a round: the player, the round's three and the extra ones.
    state.counters["us_per_fighter_frame"] =
        state.iterations() > 0 ? 1e6 * wall / static_cast<double>(state.iterations()) / (4 + extraOpponents) : 0;
}

void BM_Round_PlayerAnd3(benchmark::State& state) { Measure(state, 0); }
BENCHMARK(BM_Round_PlayerAnd3)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_Round_PlayerAnd12(benchmark::State& state) { Measure(state, 9); }
BENCHMARK(BM_Round_PlayerAnd12)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Twice and four times the 1 + 12 round: the cost per fighter must stay about flat.
void BM_Round_PlayerAnd25(benchmark::State& state) { Measure(state, 22); }
BENCHMARK(BM_Round_PlayerAnd25)->Unit(benchmark::kMicrosecond)->Iterations(1500);

void BM_Round_PlayerAnd50(benchmark::State& state) { Measure(state, 47); }
BENCHMARK(BM_Round_PlayerAnd50)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// One sight ray of an opponent across the 1 + 12 arena: the first hit only.
void BM_SightRay_FirstHit(benchmark::State& state) {
    Round round(9);
    for (int i = 0; i < 60; ++i) round.Frame();
    sk::RaycastHit hit;
    const uint64_t before = sk::measure::AllocationCount();
    int n = 0;
    for (auto _ : state) {
        const float y = 1 + static_cast<float>(n++ % 28);
        benchmark::DoNotOptimize(sk::Physics::Raycast({-13, y, 0}, {1, 0.05f, 0}, hit, 100, sk::LayerMask::Everything(),
                                                      sk::QueryTriggerInteraction::Ignore));
    }
    state.counters["allocations_per_cast"] =
        static_cast<double>(sk::measure::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SightRay_FirstHit);

void BM_SightRay_AllHits(benchmark::State& state) {
    Round round(9);
    for (int i = 0; i < 60; ++i) round.Frame();
    const uint64_t before = sk::measure::AllocationCount();
    int n = 0;
    for (auto _ : state) {
        const float y = 1 + static_cast<float>(n++ % 28);
        benchmark::DoNotOptimize(sk::Physics::RaycastAll({-13, y, 0}, {1, 0.05f, 0}, 100, sk::LayerMask::Everything(),
                                                         sk::QueryTriggerInteraction::Ignore));
    }
    state.counters["allocations_per_cast"] =
        static_cast<double>(sk::measure::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SightRay_AllHits);

}  // namespace fighters_bench
