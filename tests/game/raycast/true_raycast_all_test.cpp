#include "game/core/true_raycast_all.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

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

sk::GameObject* AddBox(sk::World& w, const char* name, Vector3 position, Vector3 size, int layer = 0) {
    sk::GameObject* o = w.CreateGameObject(name);
    o->setLayer(layer);
    o->transform()->setPosition(position);
    o->AddComponent<sk::BoxCollider>()->setSize(size);
    return o;
}

// Only what lies ahead of the origin is found: the first forward hit casts no back ray, so a
// collider behind the origin never appears, nor the one the search starts beside.
TEST(TrueRaycastAll, NothingBehindTheOriginIsReported) {
    Row r;
    AddBox(r.w, "Behind", {-2.5f, 0, 0}, {1, 1, 1});
    const Vector3 forward(1, 0, 0);
    struct Case {
        float originX;
        std::vector<Expect> expected;
    } cases[] = {
        {0, {{"Box", 1}, {"Sphere", 4}, {"Box", 2}, {"Capsule", 7}, {"Sphere", 5}}},
        {3, {{"Sphere", 4}, {"Capsule", 7}, {"Sphere", 5}}},
        {6, {{"Capsule", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX);
        Check(TrueRaycastAll::GetAllHits({c.originX, 0, 0}, forward, forward, 10, 100), c.expected);
    }
}

// Each next cast starts `forward` / 10000 past the last hit, along `forward`, while it keeps
// the ray's own direction. The back ray has no length limit, so it finds the far face of the
// collider just passed across a gap longer than the cast limit.
TEST(TrueRaycastAll, StepsAlongForwardAndLooksBackWithoutALimit) {
    Row r;
    AddBox(r.w, "High", {5.5f, 3, 0}, {1, 1, 1});  // x 5..6, above the row
    struct Case {
        const char* what;
        Vector3 forward;
        float maxDistance;
        std::vector<Expect> expected;
    } cases[] = {
        // From x 1: the next origin is x 2.5, then 5.5 (past the sphere), then 8.5 (inside the
        // capsule). Each forward cast spans 1.5 of the limit 1.6; each back ray spans 2.
        {"a long step along the ray",
         {15000, 0, 0},
         1.6f,
         {{"Box", 1}, {"Sphere", 4}, {"Box", 2}, {"Capsule", 7}, {"Sphere", 5}}},
        // From x 1 the next origin is 3 up: that cast runs above the row and meets only High.
        {"a step across the ray", {0, 30000, 0}, 100, {{"Box", 1}, {"High", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, c.forward, 10, c.maxDistance), c.expected);
    }
}

// Trigger volumes count as the engine's queries do by default; colliders on the layer that
// ray casts skip are passed by.
TEST(TrueRaycastAll, TriggersFollowTheQuerySettingAndSkippedLayersAreNeverHit) {
    const std::vector<Expect> row{{"Box", 1}, {"Sphere", 4}, {"Box", 2}, {"Capsule", 7}, {"Sphere", 5}};
    const std::vector<Expect> withTrigger{{"Box", 1},         {"Trigger", 2.75f}, {"Box", 2},   {"Sphere", 4},
                                          {"Trigger", 3.25f}, {"Capsule", 7},     {"Sphere", 5}};
    for (bool queriesHitTriggers : {true, false}) {
        SCOPED_TRACE(queriesHitTriggers);
        Row r;
        AddBox(r.w, "Trigger", {3, 0, 0}, {0.5f, 1, 1})->GetComponent<sk::BoxCollider>()->setIsTrigger(true);
        sk::Physics::setQueriesHitTriggers(queriesHitTriggers);
        Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 10, 100),
              queriesHitTriggers ? withTrigger : row);
    }
    Row r;
    AddBox(r.w, "Unseen", {3, 0, 0}, {0.5f, 1, 1}, 2);
    Check(TrueRaycastAll::GetAllHits({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 10, 100), row);
}

}  // namespace
