// Raising a game event to 100 scene listeners: the walk alone, and with one designer-wired call
// per listener (the reflected operation call that real responses make).
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/core/game_event_listeners.h"
#include "game/core/value_assets.h"

namespace {

constexpr int kListeners = 100;

struct EventScene {
    explicit EventScene(bool wired) {
        event = world.assets().Create<game::GameEvent>("OnBench");
        counter = world.assets().Create<game::IntValue>("Counter");
        for (int i = 0; i < kListeners; ++i) {
            sk::World::WakeBatch batch(world);
            auto* listener = world.CreateGameObject("Listener")->AddComponent<game::GameEventListeners>();
            listener->Event = event;
            if (wired) {
                listener->Response.AddCall(counter, "AutoIncreaseByOne");
                listener->ResponseInt.AddCall(counter, "MyValue");
            }
        }
    }
    sk::World world;
    game::GameEvent* event = nullptr;
    game::IntValue* counter = nullptr;
};

void BM_RaiseToListenersWithoutResponses(benchmark::State& state) {
    EventScene scene(false);
    for (auto _ : state) scene.event->Raise();
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_RaiseToListenersWithoutResponses);

void BM_RaiseToListenersWithOneCallEach(benchmark::State& state) {
    EventScene scene(true);
    for (auto _ : state) scene.event->Raise();
    benchmark::DoNotOptimize(scene.counter->Value);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_RaiseToListenersWithOneCallEach);

// The integer kind goes through the payload path of the response list.
void BM_RaiseIntToListenersWithOneCallEach(benchmark::State& state) {
    EventScene scene(true);
    for (auto _ : state) scene.event->Raise(0);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_RaiseIntToListenersWithOneCallEach);

}  // namespace
