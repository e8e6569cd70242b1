// Engine core: instantiating a template, resuming routines, invoking a callback list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/core/world_internal.h"

namespace sk::bench {

// A part of the template: references to another part and to the template's root.
class BenchPart : public Component {
    SK_OBJECT(BenchPart, Component)
public:
    int hits = 0;
    float speed = 1;
    Ref<GameObject> root;
    Ref<Transform> next;
    std::vector<Ref<Transform>> path;
};

// The names are listed by hand, so a field added to BenchPart is not reflected until it gets a
// line of its own here.
SK_REFLECT(BenchPart) {
    t.field("hits", &BenchPart::hits);
    t.field("speed", &BenchPart::speed);
    t.field("root", &BenchPart::root);
    t.field("next", &BenchPart::next);
    t.field("path", &BenchPart::path);
}

namespace {

// Root with four limbs of four parts each, plus three loose parts: 20 objects.
GameObject* MakeTemplate(World& world) {
    GameObject* root = internal::WorldAccess::CreateObject(world, "Fighter", nullptr);
    std::vector<GameObject*> parts{root};
    for (int limb = 0; limb < 4; ++limb) {
        Transform* parent = root->transform();
        for (int i = 0; i < 4; ++i) {
            GameObject* part = internal::WorldAccess::CreateObject(world, "Limb" + std::to_string(limb) + "_" + std::to_string(i), nullptr);
            part->transform()->SetParent(parent, false);
            part->transform()->setLocalPosition({0, 0.5f, 0});
            parts.push_back(part);
            // The next part hangs from this one, so a limb is a chain four deep, not four children
            // of the root.
            parent = part->transform();
        }
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* part = internal::WorldAccess::CreateObject(world, "Loose" + std::to_string(i), nullptr);
        part->transform()->SetParent(root->transform(), false);
        parts.push_back(part);
    }
    // Every second entry gets a component, ten in all. The steps 1, 3 and 5 wrap around the list,
    // so i = 18 refers to entries 19, 1 and 3. With 20 entries the targets of next and path have
    // odd indexes and carry no BenchPart themselves.
    for (size_t i = 0; i < parts.size(); i += 2) {
        auto* c = parts[i]->AddComponent<BenchPart>();
        c->root = root;
        c->next = parts[(i + 1) % parts.size()]->transform();
        c->path = {parts[(i + 3) % parts.size()]->transform(), parts[(i + 5) % parts.size()]->transform()};
    }
    return root;
}

void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
    World world;
    GameObject* prototype = MakeTemplate(world);
    std::vector<GameObject*> copies;
    for (auto _ : state) {
        copies.push_back(world.Instantiate(prototype, {1, 2, 0}, Quaternion(1, 0, 0, 0)));
        // Copies are destroyed in batches of 256 with the timer stopped, so the world does not
        // grow with the iteration count and neither the destruction nor the step after it is
        // measured.
        if (copies.size() == 256) {
            state.PauseTiming();
            for (GameObject* c : copies) world.Destroy(c);
            world.Step(1.0f / 60);
            copies.clear();
            state.ResumeTiming();
        }
    }
    // One item is one copy of the whole template, not one of its objects.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Instantiate20ObjectTemplate)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
    SK_OBJECT(Waiter, Component)
};
SK_REFLECT(Waiter) {}

// Never finishes: each resume runs from one co_await to the next and adds one to the caller's
// counter, which has to outlive every step that resumes the routine.
Routine WaitForever(int* resumes) {
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

void BM_Resume10000Routines(benchmark::State& state) {
    World world;
    constexpr int kOwners = 100, kPerOwner = 100;
    int resumes = 0;
    for (int o = 0; o < kOwners; ++o) {
        auto* w = world.CreateGameObject("Waiter")->AddComponent<Waiter>();
        for (int r = 0; r < kPerOwner; ++r) w->StartRoutine(WaitForever(&resumes));
    }
    world.Step(1.0f / 60);  // Start and the first resume out of the way
    for (auto _ : state) world.Step(1.0f / 60);
    // The + 1 stands for the untimed step above: after 50 timed steps the counter must be 51 * 100
    // * 100 = 510000. With any other count the time per item would be meaningless.
    if (resumes != (state.iterations() + 1) * kOwners * kPerOwner) state.SkipWithError("not every routine resumed");
    state.SetItemsProcessed(state.iterations() * kOwners * kPerOwner);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

void BM_CallbackListInvoke100(benchmark::State& state) {
    CallbackList<int> list;
    int64_t sum = 0;
    std::vector<Connection> connections;
    // i is captured by value and sum by reference, so one Invoke(1) adds 1 + i for i from 0 to 99,
    // which is 5050.
    for (int i = 0; i < 100; ++i) connections.push_back(list.Add([&sum, i](int v) { sum += v + i; }));
    for (auto _ : state) list.Invoke(1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CallbackListInvoke100)->Unit(benchmark::kMicrosecond);

void BM_CallbackListInvoke100Owned(benchmark::State& state) {
    World world;
    CallbackList<int> list;
    int64_t sum = 0;
    for (int i = 0; i < 100; ++i) {
        auto* owner = world.CreateGameObject("Listener")->AddComponent<Waiter>();
        // The callbacks do the same sum as in the benchmark above, but are registered with an
        // owning component and no Connection is kept.
        list.Add(owner, [&sum, i](int v) { sum += v + i; });
    }
    for (auto _ : state) list.Invoke(1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CallbackListInvoke100Owned)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk::bench
