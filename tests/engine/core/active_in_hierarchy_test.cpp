// The kept active-in-hierarchy flag against a walk up the parents, after every kind of change
// in a long seeded run: SetActive, SetParent (moves refused as cycles too), Destroy, and copies.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace sk::testing {
namespace {

// Recomputes the flag from the self-active state of o and its ancestors, using nothing cached, so
// it can serve as the reference. One inactive object anywhere on the path gives false; a null o
// skips the loop and gives true.
bool WalkUp(const GameObject* o) {
    for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (!o->activeSelf()) return false;
    return true;
}

TEST(ActiveInHierarchy, AgreesWithItsParentsAfterEveryChange) {
    World world;
    // The fixed seed makes a run of the same build repeat itself, so the step number in a failure
    // message can be reached again.
    std::mt19937 rng(17);
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 12; ++i) objects.emplace_back(world.CreateGameObject("O" + std::to_string(i)));
    // Drops handles that are empty or awaiting destruction before drawing, so the caller gets a
    // live object. The fresh root keeps the modulo below from dividing by zero.
    auto pick = [&]() -> GameObject* {
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r || r->destroyRequested(); });
        if (objects.empty()) objects.emplace_back(world.CreateGameObject("Fresh"));
        return objects[rng() % objects.size()].get();
    };
    for (int step = 0; step < 3000; ++step) {
        GameObject* o = pick();
        switch (rng() % 10) {
            case 0:
            case 1:
            case 2: o->SetActive(rng() % 2 == 0); break;
            case 3:
            case 4:
            case 5:
            case 6: {
                // This second draw may return o itself or one of its descendants, which is how
                // moves that would form a cycle come up.
                GameObject* p = pick();
                o->transform()->SetParent(rng() % 5 == 0 ? nullptr : p->transform(), rng() % 2 == 0);
                break;
            }
            case 7:
                if (objects.size() > 6) {
                    world.Destroy(o);
                    // Stepping at once finishes the destruction, which takes the children too, so
                    // several handles may read empty afterwards.
                    world.Step(0.02f);
                }
                break;
            default:
                // The limit is tested before copying, so a copied subtree can pass it: 39 entries
                // and a subtree of 5 give 44.
                if (objects.size() < 40) {
                    GameObject* copy = world.Instantiate(o, rng() % 2 ? o->transform()->parent() : nullptr);
                    // Instantiate returns just the root of the copy. Walking down from it adds the
                    // descendants as well, so that they are checked below and can be picked in
                    // later steps.
                    std::vector<GameObject*> stack{copy};
                    while (!stack.empty()) {
                        GameObject* g = stack.back();
                        stack.pop_back();
                        objects.emplace_back(g);
                        for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
                    }
                }
        }
        for (const Ref<GameObject>& r : objects) {
            // Objects destroyed in this step are still listed here, since pick() clears them out
            // on its next call.
            if (!r || r->destroyRequested()) continue;
            ASSERT_EQ(r->activeInHierarchy(), WalkUp(r.get())) << r->name() << " after step " << step;
        }
    }
}

}  // namespace
}  // namespace sk::testing
