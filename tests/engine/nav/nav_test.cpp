// Navigation mesh building, nearest-point queries and agents, on small arenas built in code.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace sk::testing {
namespace {

// A 20 x 10 arena with a wall from the floor (y -5) up to y 3 in the middle.
struct WalledArena {
    World w;
    NavMesh& nav = NavMesh::Of(w);
    WalledArena() {
        GameObject* wall = w.CreateGameObject("Wall");
        wall->setTag("Obstacles");
        wall->transform()->setPosition({0, -1, 0});
        wall->transform()->setLocalScale({1, 8, 1});
        EXPECT_TRUE(nav.BuildArena({-10, -5}, {10, 5}));
    }
};

TEST(NavMesh, ObstaclesAreCarvedWithTheAgentRadius) {
    WalledArena a;
    EXPECT_GT(a.nav.polygonCount(), 0);
    NavMeshHit hit;
    struct Case {
        Vector3 source;
        float maxDistance;
        bool found;
        Vector3 expected;  // when found
    } cases[] = {
        {{-5, 0, 0}, 0.5f, true, {-5, 0, 0}},         // inside: the point itself
        {{-5, 0, 2}, 2.5f, true, {-5, 0, 0}},         // off the plane: onto it
        {{0, -2, 0}, 0.5f, false, {}},                // inside the wall
        {{0, -2, 0}, 1.5f, true, {-1, -2, 0}},        // wall face at 0.5, widened by 0.5
        {{-10.2f, 0, 0}, 1, true, {-9.5f, 0, 0}},     // just outside the arena
        {{-20, 0, 0}, 2, false, {}},                  // far away
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source.x << "," << c.source.y << "," << c.source.z);
        EXPECT_EQ(a.nav.Sample(c.source, hit, c.maxDistance, AllAreas::Mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.12f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.12f);
        EXPECT_EQ(hit.position.z, 0);
        EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.source), 1e-4f);
    }
    EXPECT_FALSE(a.nav.Sample({-5, 0, 0}, hit, 1, 0));  // no area in the mask
    EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, 0}, hit, 1, 1));
}

TEST(NavMesh, BuildingTheSameArenaAgainGivesTheSameMeshAndAMovedObstacleANewOne) {
    auto blocked = [](NavMesh& nav, Vector3 at) {
        NavMeshHit hit;
        return !nav.Sample(at, hit, 0.2f, AllAreas::Mask);
    };
    WalledArena a;
    const int polygons = a.nav.polygonCount();
    ASSERT_TRUE(blocked(a.nav, {0, -2, 0}));
    // Another world (a round loaded again) with the same arena.
    WalledArena again;
    EXPECT_EQ(again.nav.polygonCount(), polygons);
    EXPECT_TRUE(blocked(again.nav, {0, -2, 0}));
    EXPECT_FALSE(blocked(again.nav, {5, -2, 0}));
    // The wall moved: built afresh, not the mesh remembered.
    again.w.Find("Wall")->transform()->setPosition({5, -1, 0});
    ASSERT_TRUE(again.nav.BuildArena({-10, -5}, {10, 5}));
    EXPECT_FALSE(blocked(again.nav, {0, -2, 0}));
    EXPECT_TRUE(blocked(again.nav, {5, -2, 0}));
    // And back: the first mesh again.
    again.w.Find("Wall")->transform()->setPosition({0, -1, 0});
    ASSERT_TRUE(again.nav.BuildArena({-10, -5}, {10, 5}));
    EXPECT_TRUE(blocked(again.nav, {0, -2, 0}));
    EXPECT_EQ(again.nav.polygonCount(), polygons);
}

TEST(NavMeshAgent, ReachesADestinationRoundAnObstacle) {
    WalledArena a;
    GameObject* o = a.w.CreateGameObject("Agent");
    o->transform()->setPosition({-5, -3, 0});
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->speed = 4;
    agent->acceleration = 20;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, -3, 0}));
    a.w.Step(0.02f);
    EXPECT_GT(agent->remainingDistance(), 16);  // over the wall's top (about 17), not through it (10)
    NavDebugView view = a.nav.debugView();
    ASSERT_EQ(view.agentPaths.size(), 1u);
    EXPECT_NEAR(glm::distance(view.agentPaths[0].back(), Vector3(5, -3, 0)), 0, 0.1f);
    EXPECT_FALSE(view.polygons.empty());
    float highest = -10;
    for (int i = 0; i < 600; ++i) {
        a.w.Step(1.0f / 60);
        const Vector3 p = o->transform()->position();
        highest = std::max(highest, p.y);
        ASSERT_FALSE(std::abs(p.x) < 0.75f && p.y < 3) << "inside the wall at " << p.x << "," << p.y;
        ASSERT_LE(glm::length(agent->velocity()), 4 + 1e-3f);
    }
    EXPECT_GT(highest, 3.4f);
    EXPECT_LT(glm::distance(o->transform()->position(), Vector3(5, -3, 0)), 0.3f);
    EXPECT_LT(agent->remainingDistance(), 0.3f);
}

TEST(NavMeshAgent, MovingItsObjectByHandWarpsIt) {
    WalledArena a;
    GameObject* o = a.w.CreateGameObject("Agent");
    o->transform()->setPosition({-5, -3, 0});
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->SetDestination({-8, 4, 0});
    a.w.RunFrames(10);
    o->transform()->setPosition({6, 0, 0});  // to the other side of the wall
    a.w.RunFrames(2);
    EXPECT_GT(o->transform()->position().x, 5);
    EXPECT_GT(agent->remainingDistance(), 14);  // it now has to go round the wall again
    // Placed inside the wall: it lands on the nearest mesh point.
    o->transform()->setPosition({0, -4, 0});
    agent->setIsStopped(true);
    a.w.RunFrames(2);
    EXPECT_NEAR(std::abs(o->transform()->position().x), 1, 0.15f);
}

TEST(NavMeshAgent, WaitsForAMeshAndStopsAtTheStoppingDistance) {
    World w;
    GameObject* o = w.CreateGameObject("Agent");
    auto* agent = o->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    ASSERT_TRUE(NavMesh::Of(w).Build({-10, -5}, {10, 5}, {}));
    EXPECT_TRUE(agent->isOnNavMesh());
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    w.RunSeconds(4);
    EXPECT_NEAR(o->transform()->position().x, 3, 0.4f);
}

// An obstacle's box collider gives the carved shape: its size scaled by the object, around its
// centre; a size changed after the collider was made counts at the next build.
TEST(NavMesh, ObstaclesAreCarvedByTheirBoxColliderShape) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 size;
        Vector3 center;
        Vector3 probe;  // sampled within 0.3
        bool walkable;
    } cases[] = {
        {"inside the box", {1, 1, 1}, {1, 8, 1}, {0, -1, 0}, {0, -2, 0}, false},
        {"beside the box, beyond the agent radius", {1, 1, 1}, {1, 8, 1}, {0, -1, 0}, {-1.2f, -2, 0}, true},
        {"a wider box covers the same point", {1, 1, 1}, {3, 8, 1}, {0, -1, 0}, {-1.2f, -2, 0}, false},
        {"the object's scale widens the box", {3, 1, 1}, {1, 8, 1}, {0, -1, 0}, {-1.2f, -2, 0}, false},
        {"above a box moved down by its centre", {1, 1, 1}, {1, 8, 1}, {0, -3, 0}, {0, 2.5f, 0}, true},
        {"above the same box centred higher", {1, 1, 1}, {1, 8, 1}, {0, 1, 0}, {0, 2.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        NavMesh& nav = NavMesh::Of(w);
        GameObject* wall = w.CreateGameObject("Wall");
        wall->setTag("Obstacles");
        wall->transform()->setLocalScale(c.scale);
        auto* box = wall->AddComponent<BoxCollider>();
        box->setSize({0.1f, 0.1f, 0.1f});
        box->setCenter(c.center);
        box->setSize(c.size);
        ASSERT_TRUE(nav.BuildArena({-10, -5}, {10, 5}));
        NavMeshHit hit;
        EXPECT_EQ(nav.Sample(c.probe, hit, 0.3f, AllAreas::Mask), c.walkable);
    }
}

// A box closed on all four sides leaves its inside an island: nothing outside reaches in, nor
// the inside out; round the open wall everything joins.
TEST(NavMesh, ReachableOnlyWithinOneConnectedStretch) {
    World w;
    NavMesh& nav = NavMesh::Of(w);
    EXPECT_FALSE(nav.Reachable({-5, 0, 0}, {5, 0, 0}));  // no mesh yet
    auto wall = [&](Vector3 at, Vector3 scale) {
        GameObject* o = w.CreateGameObject("Wall");
        o->setTag("Obstacles");
        o->transform()->setPosition(at);
        o->transform()->setLocalScale(scale);
    };
    wall({0, -1, 0}, {1, 8, 1});  // from the floor up to y 3, open above
    // A closed box round (7, 0): walls at x 4.5 and 9.5, y -2.5 and 2.5.
    wall({4.5f, 0, 0}, {1, 6, 1});
    wall({9.5f, 0, 0}, {1, 6, 1});
    wall({7, -2.5f, 0}, {6, 1, 1});
    wall({7, 2.5f, 0}, {6, 1, 1});
    ASSERT_TRUE(nav.BuildArena({-10, -5}, {12, 5}));
    struct Case {
        Vector3 from, to;
        bool reachable;
    } cases[] = {
        {{-5, -3, 0}, {2, -3, 0}, true},   // over the open wall
        {{2, -3, 0}, {-5, -3, 0}, true},
        {{-5, -3, 0}, {7, 0, 0}, false},   // into the closed box
        {{7, 0, 0}, {-5, -3, 0}, false},   // out of it
        {{6.5f, 0.5f, 0}, {7.5f, -0.5f, 0}, true},  // within it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_EQ(nav.Reachable(c.from, c.to), c.reachable);
    }
}

}  // namespace
}  // namespace sk::testing
