#include "game/core/true_raycast_all.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace {

using game::TrueRaycastAll;
using sk::Vector3;

// Three separate colliders along +x: a box [1, 2], a sphere [4, 5], a capsule [7, 9].
struct Row {
    sk::World w;
    sk::GameObject* box;
    sk::GameObject* sphere;
    sk::GameObject* capsule;
    Row() {
        box = w.CreateGameObject("Box");
        box->transform()->setPosition({1.5f, 0, 0});
        box->AddComponent<sk::BoxCollider>();
        sphere = w.CreateGameObject("Sphere");
        sphere->transform()->setPosition({4.5f, 0, 0});
        sphere->AddComponent<sk::SphereCollider>();
        capsule = w.CreateGameObject("Capsule");
        capsule->transform()->setPosition({8, 0, 0});
        capsule->AddComponent<sk::CapsuleCollider>()->setDirection(0);
    }
};

struct Expect {
    const char* object;
    float x;  // where along the ray
};

void Check(const std::vector<sk::RaycastHit>& hits, const std::vector<Expect>& expected) {
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->gameObject()->name(), expected[i].object) << "record " << i;
        EXPECT_NEAR(hits[i].point.x, expected[i].x, 1e-3f) << "record " << i;
    }
}

TEST(TrueRaycastAll, ThreeCollidersGiveForwardHitsEachFollowedByTheFarFaceBehind) {
    Row r;
    const Vector3 forward(1, 0, 0);
    const std::vector<Expect> all{{"Box", 1}, {"Sphere", 4}, {"Box", 2}, {"Capsule", 7}, {"Sphere", 5}};
    for (int limit : {3, 4, 10}) {
        Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {2, 0, 0}, forward, limit, 100), all);
        EXPECT_EQ(TrueRaycastAll::hitIndex, 3);
    }
    Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, forward, 2, 100), {{"Box", 1}, {"Sphere", 4}, {"Box", 2}});
    Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, forward, 1, 100), {{"Box", 1}});
}

TEST(TrueRaycastAll, EmptyWhenNothingIsHitOrTheLimitIsZero) {
    Row r;
    EXPECT_TRUE(TrueRaycastAll::GetAllHits({0, 5, 0}, {1, 0, 0}, {1, 0, 0}, 5, 100).empty());
    EXPECT_TRUE(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0, 100).empty());
    // The record that ends the search is the last cast's, and is not in the list.
    TrueRaycastAll::hitIndex = 0;
    TrueRaycastAll::isTheFirstRay = true;
    TrueRaycastAll::hits = {};
    const sk::RaycastHit last = TrueRaycastAll::GetRaycastHit(sk::Ray({0, 0, 0}, {1, 0, 0}), {1, 0, 0}, 0, 100);
    EXPECT_EQ(last.collider, r.box->GetComponent<sk::BoxCollider>());
    EXPECT_TRUE(TrueRaycastAll::hits.empty());
}

TEST(TrueRaycastAll, EachStepMeasuresItsDistanceFromItsOwnOrigin) {
    Row r;
    // 3.5 from the origin reaches only the box, but each next cast starts at the last hit.
    Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 5, 3.5f),
          {{"Box", 1}, {"Sphere", 4}, {"Box", 2}, {"Capsule", 7}, {"Sphere", 5}});
    Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 5, 1.5f), {{"Box", 1}});
}

}  // namespace
