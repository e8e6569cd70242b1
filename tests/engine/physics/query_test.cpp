// Ray casts, sphere casts and overlaps.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {

// Objects stand along the x axis with gaps between them: Near covers x 1.5 to 2.5, Zone 3 to 4,
// Mid 4.5 to 5.5 and Far 7 to 9. The expected distances below follow from these spans.
struct Row {
    World w;
    GameObject* near;
    GameObject* mid;
    GameObject* far;
    GameObject* zone;
    Row() {
        w.layers().setName(8, "Body");
        w.layers().setName(9, "Wall");
        near = MakeBox(w, "Near", {2, 0, 0}, {1, 1, 1});
        mid = MakeSphere(w, "Mid", {5, 0, 0}, 0.5f);
        far = w.CreateGameObject("Far");
        far->transform()->setPosition({8, 0, 0});
        far->AddComponent<CapsuleCollider>()->setDirection(0);  // along the ray: 2 long
        mid->setLayer(8);
        far->setLayer(9);
        // Created last although it stands second in the row, so results in creation order would
        // fail the sorted checks.
        zone = MakeBox(w, "Zone", {3.5f, 0, 0}, {1, 1, 1});
        zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    }
};

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject()->name());
    return out;
}

TEST(Queries, RaycastAllIsSortedByDistanceAndHonoursMasksAndTriggers) {
    Row r;
    struct Case {
        // Bit n selects layer n: clearing bit 8 removes Mid, and setting just 8 and 9 leaves Mid
        // and Far.
        uint32_t mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> names;
    } cases[] = {
        {~0u, QueryTriggerInteraction::Ignore, {"Near", "Mid", "Far"}},
        {~0u, QueryTriggerInteraction::Collide, {"Near", "Zone", "Mid", "Far"}},
        {~0u, QueryTriggerInteraction::UseGlobal, {"Near", "Zone", "Mid", "Far"}},
        {~(1u << 8), QueryTriggerInteraction::Ignore, {"Near", "Far"}},
        {(1u << 8) | (1u << 9), QueryTriggerInteraction::Collide, {"Mid", "Far"}},
        {0, QueryTriggerInteraction::Collide, {}},
    };
    for (auto& c : cases) {
        // The direction has length 3 here, so the cast has to cope with one that is not a unit
        // vector.
        auto hits = Physics::RaycastAll({-1, 0, 0}, {3, 0, 0}, 100, {c.mask}, c.triggers);
        EXPECT_EQ(Names(hits), c.names) << "mask " << c.mask;
    }
    auto hits = Physics::RaycastAll({-1, 0, 0}, {1, 0, 0}, 100, LayerMask::Everything(),
                                    QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 3u);
    // Distances count from x -1: Near's face at 1.5 gives 2.5, Mid's front at 4.5 gives 5.5 and
    // Far's tip at 7 gives 8.
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 8.0f, 1e-4f);
    EXPECT_NEAR(hits[2].normal.x, -1, 1e-4f);
    // The distance limit, and the global trigger switch.
    EXPECT_EQ(Names(Physics::RaycastAll({-1, 0, 0}, {1, 0, 0}, 6.4f)), (std::vector<std::string>{"Near", "Zone", "Mid"}));
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::RaycastAll({-1, 0, 0}, {1, 0, 0}, 6.4f)), (std::vector<std::string>{"Near", "Mid"}));
}

TEST(Queries, RaycastIgnoresTheColliderItStartsInAndTheDefaultMaskSkipsIgnoreRaycast) {
    Row r;
    RaycastHit hit;
    // The origin is Near's centre; Near must not be reported, so the first hit is Mid.
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {1, 0, 0}, hit, 100, LayerMask::Everything(),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), r.mid);
    r.mid->setLayer(2);  // "Ignore Raycast"
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {1, 0, 0}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), r.far);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {1, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction: no ray
}

TEST(Queries, ShapesAreHitExactlyFromAnySide) {
    World w;
    GameObject* box = MakeBox(w, "Box", {0, 0, 0}, {2, 4, 6});
    box->transform()->setEulerAngles({0, 0, 90});  // its 4-high side now lies along x
    GameObject* cap = w.CreateGameObject("Capsule");
    cap->transform()->setPosition({0, 10, 0});
    cap->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    // After the turn the box reaches 2 along x, 1 along y and 3 along z, so rays from 10 away
    // travel 8, 9 and 7. The capsule's top is at y 11, 9 below the ray starting at 20. Its
    // straight part covers y 9.5 to 10.5, so the ray at 10.3 meets the side at x -0.5 after 4.5.
    struct Case {
        Vector3 origin, dir;
        float distance;
        Vector3 normal;
    } cases[] = {
        {{-10, 0, 0}, {1, 0, 0}, 8, {-1, 0, 0}},
        {{0, -10, 0}, {0, 1, 0}, 9, {0, -1, 0}},
        {{0, 0, 10}, {0, 0, -1}, 7, {0, 0, 1}},
        {{0, 20, 0}, {0, -1, 0}, 9, {0, 1, 0}},             // capsule's top cap
        {{-5, 10.3f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},      // its straight side
    };
    for (auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.dir, hit)) << c.origin.x << "," << c.origin.y;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The length of the difference checks all three components at once, including their signs.
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
    }
}

TEST(Queries, SphereCastAndOverlapSphere) {
    Row r;
    RaycastHit hit;
    // Passes above the box's top (y 0.5) with radius 0.3 from y 0.7, but the sphere touches it.
    ASSERT_TRUE(Physics::SphereCast({-1, 0.7f, 0}, 0.3f, {1, 0, 0}, hit, 100, LayerMask::Everything(),
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), r.near);
    // With no radius the same path misses: no solid shape in the row rises above y 0.5.
    EXPECT_FALSE(Physics::Raycast({-1, 0.7f, 0}, {1, 0, 0}, hit, 100, LayerMask::Everything(),
                                  QueryTriggerInteraction::Ignore));
    // Starting inside the box: the box is not reported, the next one is.
    ASSERT_TRUE(Physics::SphereCast({2, 0, 0}, 0.2f, {1, 0, 0}, hit, 100, LayerMask::Everything(),
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), r.mid);
    // The distance is how far the sphere's centre travels: Mid's front at 4.5, less the radius 0.2
    // and the start at 2, gives 2.3.
    EXPECT_NEAR(hit.distance, 5 - 0.5f - 0.2f - 2, 0.02f);

    auto inside = Physics::OverlapSphere({4.2f, 0, 0}, 0.75f);
    std::vector<std::string> names;
    for (Collider* c : inside) names.push_back(c->gameObject()->name());
    // The sphere spans x 3.45 to 4.95, so it touches Zone and Mid alone. The expected order
    // matches creation, not distance: Zone is 0.2 from the centre and Mid 0.3.
    EXPECT_EQ(names, (std::vector<std::string>{"Mid", "Zone"}));
    EXPECT_EQ(Physics::OverlapSphere({4.2f, 0, 0}, 0.75f, LayerMask::Everything(), QueryTriggerInteraction::Ignore)
                  .size(),
              1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 30, 0}, 1).empty());
}

TEST(Queries, DebugViewListsShapesAndContacts) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    // The ball's lowest point starts exactly at the floor's top, y 0, so the contact should lie
    // near that height.
    MakeSphere(w, "Ball", {0, 0.5f, 0}, 0.5f, true);
    w.RunFrames(3, 0.02f);
    PhysicsDebugView view = PhysicsWorld::Of(w).debugView();
    ASSERT_EQ(view.shapes.size(), 2u);
    EXPECT_EQ(view.shapes[0].type, ColliderShape::Box);
    EXPECT_EQ(view.shapes[0].size, Vector3(20, 1, 20));
    // The floor was made without a Rigidbody, which is what makes it static in the view.
    EXPECT_TRUE(view.shapes[0].isStatic);
    EXPECT_EQ(view.shapes[1].type, ColliderShape::Sphere);
    EXPECT_FALSE(view.contacts.empty());
    EXPECT_NEAR(view.contacts[0].point.y, 0, 0.02f);
}

}  // namespace
}  // namespace sk::testing
