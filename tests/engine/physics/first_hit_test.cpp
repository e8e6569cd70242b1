// The first-hit ray cast keeps only the nearest hit as it walks the ray: it must name the same
// collider, point and distance as the front of the all-hits cast, whatever the mask and triggers.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace sk {
namespace {

// Both casts see the same 60 random colliders plus two twins, and 200 rays are thrown in each of
// three mask and trigger modes. The all-hits result acts as the reference: its front element is
// compared field by field with the single hit.
TEST(FirstHitRaycast, AgreesWithTheNearestOfAllHits) {
    World world;
    world.MakeCurrent();
    // A fixed seed replays the same number sequence, so a failing r can be reproduced. Adding or
    // reordering a draw shifts all later ones.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-8, 8), size(0.2f, 2);
    for (int i = 0; i < 60; ++i) {
        GameObject* o = world.CreateGameObject("Thing");
        // Layers cycle through 0 to 3; the mask 0b0101 below keeps layers 0 and 2, half of these
        // objects.
        o->setLayer(i % 4);
        // The z spread is squeezed to ±1.6 because the rays start at z 0 and tilt little; a wider
        // spread would leave more of them hitting nothing.
        o->transform()->setPosition({at(rng), at(rng), at(rng) * 0.2f});
        o->transform()->setEulerAngles({0, 0, at(rng) * 20});
        switch (i % 3) {
            case 0: o->AddComponent<BoxCollider>()->setSize({size(rng), size(rng), size(rng)}); break;
            case 1: o->AddComponent<SphereCollider>()->setRadius(size(rng) * 0.5f); break;
            default: o->AddComponent<CapsuleCollider>(); break;
        }
        if (i % 5 == 0) o->GetComponent<Collider>()->setIsTrigger(true);
        if (i % 2 == 0) o->AddComponent<Rigidbody>()->setIsKinematic(true);
    }
    // Two colliders at exactly the same distance: the lower instance id wins in both casts.
    for (int k = 0; k < 2; ++k) {
        GameObject* twin = world.CreateGameObject("Twin");
        twin->transform()->setPosition({20, 0, 0});
        twin->AddComponent<BoxCollider>();
    }
    world.RunFrames(1);
    int hits = 0;
    struct Mode {
        LayerMask mask;
        QueryTriggerInteraction triggers;
    };
    const Mode modes[] = {{LayerMask::Everything(), QueryTriggerInteraction::Collide},
                          {LayerMask::Everything(), QueryTriggerInteraction::Ignore},
                          {LayerMask{0b0101}, QueryTriggerInteraction::Ignore}};
    for (const Mode& m : modes)
        for (int r = 0; r < 200; ++r) {
            const Vector3 from{at(rng) * 2, at(rng) * 2, 0};
            Vector3 dir{at(rng), at(rng), at(rng) * 0.1f};
            if (r == 0) dir = Vector3(20, 0, 0) - from;
            const float reach = r % 7 == 0 ? 5.0f : 100.0f;
            RaycastHit first;
            const bool found = Physics::Raycast(from, dir, first, reach, m.mask, m.triggers);
            const auto all = Physics::RaycastAll(from, dir, reach, m.mask, m.triggers);
            ASSERT_EQ(found, !all.empty()) << r;
            if (!found) continue;
            ++hits;
            EXPECT_EQ(first.collider, all.front().collider);
            // Exact equality, with no tolerance: both casts have to arrive at the same float
            // values.
            EXPECT_EQ(first.distance, all.front().distance);
            EXPECT_EQ(first.point, all.front().point);
            EXPECT_EQ(first.normal, all.front().normal);
            EXPECT_EQ(first.rigidbody, all.front().rigidbody);
            EXPECT_EQ(first.transform, all.front().transform);
        }
    // Two casts that both miss agree trivially, so the comparison means something only if enough
    // of the 600 rays hit.
    EXPECT_GT(hits, 50) << "the scene is not empty";
}

}  // namespace
}  // namespace sk
