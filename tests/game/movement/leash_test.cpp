// The navigation leash: spring smoothing, the dragged body's speed limit and suspension, and the
// agent's destinations on a real navigation mesh.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/value_assets.h"
#include "game/movement/arena_navigation.h"
#include "game/movement/follow_nav_agent.h"
#include "game/movement/nav_agent_movement_setter.h"
#include "game/movement/spring_smoothing.h"

namespace game {
namespace {

// Checks the leash from its smallest part upwards. SpringSmooth is run alone on a point, then
// FollowNavAgent is stepped by hand and by the world, and last a navigation agent has to find its
// way round a block. The spring carries its velocity between calls through the reference argument,
// so the same variable must be passed on every step of one movement. MakeLeash leaves the agent
// unset, because when it is given is part of what the tests vary.
TEST(SpringSmooth, ArrivesWithoutOvershootAndKeepsItsVelocity) {
    // Zero smoothing is the edge case: it has to reach the goal as well, without a division
    // spoiling the result.
    for (float smooth : {0.0f, 0.1f, 0.3f, 1.0f}) {
        SCOPED_TRACE(smooth);
        sk::Vector3 at{0}, v{0};
        const sk::Vector3 goal{5, -2, 0};
        float lastGap = glm::distance(at, goal);
        // 400 steps of 0.02 are 8 s, eight times the longest smoothing time.
        for (int i = 0; i < 400; ++i) {
            at = SpringSmooth(at, goal, v, smooth, 0.02f);
            const float gap = glm::distance(at, goal);
            EXPECT_LE(gap, lastGap + 1e-5f);
            EXPECT_LE(at.x, goal.x + 1e-5f) << "never past the goal";
            lastGap = gap;
        }
        EXPECT_NEAR(glm::distance(at, goal), 0, 1e-3f);
    }
    // Half-way after about the smoothing time, as a critically damped spring gets.
    sk::Vector3 at{0}, v{0};
    // 15 steps of 0.02 make 0.3 s, exactly one smoothing time.
    for (int i = 0; i < 15; ++i) at = SpringSmooth(at, {10, 0, 0}, v, 0.3f, 0.02f);
    EXPECT_GT(at.x, 4);
    EXPECT_LT(at.x, 9);
}

struct Leash {
    sk::Rigidbody* body;
    FollowNavAgent* leash;
    sk::Transform* point;
};

// The follow point starts on the body, so there is no gap to close until a test moves the point.
Leash MakeLeash(sk::World& world) {
    sk::GameObject* o = world.CreateGameObject("Pelvis");
    o->transform()->setPosition({0, 5, 0});
    o->AddComponent<sk::SphereCollider>();
    auto* rb = o->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(0);
    auto* leash = o->AddComponent<FollowNavAgent>();
    leash->topSpeed = 5;
    leash->smoothTime = 0.1f;
    sk::GameObject* p = world.CreateGameObject("FollowPoint");
    p->transform()->setPosition({0, 5, 0});
    return {rb, leash, p->transform()};
}

TEST(FollowNavAgent, HoldsTheSpeedAndTrailsTheFollowPointUnlessSuspended) {
    struct Case {
        const char* name;
        bool agent, knock, stopped;
        float speedAfter;  // of a body pushed at 20 m/s
        bool trails;
    };
    const Case cases[] = {
        {"leashed", true, false, false, 5, true},
        {"no agent yet: only the limit", false, false, false, 5, false},
        {"knocked back: nothing at all", true, true, false, 20, false},
        {"dead: only the limit", true, false, true, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        Leash l = MakeLeash(world);
        // One frame lets the body and the leash start before Step is called by hand.
        world.RunFrames(1, 0.02f);
        if (c.agent) l.leash->SetAgent(l.point);
        l.leash->knockStop = c.knock;
        l.leash->StopMe(c.stopped);
        l.point->setPosition({3, 5, 0});
        l.body->setVelocity({0, 20, 0});
        l.leash->Step(0.02f);
        EXPECT_NEAR(glm::length(l.body->velocity()), c.speedAfter, 1e-3f);
        // Clears the speed from the first check. The world does not advance in the loop below, so
        // a body that closes the gap was moved by the leash's own steps.
        l.body->setVelocity({0, 0, 0});
        // 50 steps of 0.02 are 1 s, ten smoothing times, enough to close the 3 unit gap to under
        // 0.05.
        for (int i = 0; i < 50; ++i) l.leash->Step(0.02f);
        EXPECT_EQ(glm::distance(l.body->position(), l.point->position()) < 0.05f, c.trails);
    }
}

TEST(FollowNavAgent, ALeashLeftDisabledWakesWhenGivenItsAgent) {
    sk::World world;
    Leash l = MakeLeash(world);
    // Disabled before its first frame, so the leash has not run at all when SetAgent has to wake
    // it.
    l.leash->setEnabled(false);
    world.RunFrames(1, 0.02f);
    l.point->setPosition({2, 5, 0});
    l.leash->SetAgent(l.point);
    EXPECT_TRUE(l.leash->enabled());
    EXPECT_TRUE(l.leash->agentSet);
    world.RunSeconds(1.0f, 0.02f);
    EXPECT_NEAR(l.body->transform()->position().x, 2, 0.05f);
}

TEST(NavAgentMovementSetter, DropsDestinationsUntilTheRoundStarts) {
    sk::World world;
    auto flag = std::make_unique<BoolValue>();
    // The raw pointer is taken before the move, since the asset store owns the flag afterwards.
    BoolValue* started = flag.get();
    world.assets().Add(std::move(flag));
    world.assets().EnableAll();
    sk::GameObject* arena = world.CreateGameObject("Arena");
    sk::GameObject* block = world.CreateGameObject("Block", arena->transform());
    block->setTag("Obstacles");
    block->transform()->setPosition({0, 5, 0});
    // Centred at y 5, the block fills x -1 to 1 and y 0 to 10. That cuts the straight line at y 3
    // and, with the area starting at y 0, leaves no way underneath.
    block->AddComponent<sk::BoxCollider>()->setSize({2, 10, 2});
    auto* nav = arena->AddComponent<ArenaNavigation>();
    nav->min = {-10, 0};
    nav->max = {10, 20};
    sk::GameObject* agentObject = world.CreateGameObject("Agent");
    agentObject->transform()->setPosition({-6, 3, 0});
    agentObject->AddComponent<sk::NavMeshAgent>()->speed = 6;
    auto* setter = agentObject->AddComponent<NavAgentMovementSetter>();
    setter->gameStarted = started;
    world.RunFrames(2);
    ASSERT_TRUE(sk::NavMesh::Of(world).built());
    setter->SetPosition({6, 3, 0});
    world.RunSeconds(1.0f);
    EXPECT_NEAR(agentObject->transform()->position().x, -6, 0.05f) << "dropped, not remembered";
    started->MyValue(true);
    // At speed 6 a remembered destination could carry the agent up to 0.6 in this time, well
    // beyond the 0.05 tolerance.
    world.RunSeconds(0.1f);
    EXPECT_NEAR(agentObject->transform()->position().x, -6, 0.05f) << "still no destination after the start";
    setter->SetPosition({6, 3, 0});
    float highest = 0;
    // The way over the block is roughly 19 long, and 8 s at speed 6 allow for 48. The peak is
    // recorded during the trip because the agent ends low again.
    for (int i = 0; i < 8 * 60; ++i) {
        world.Step(1.0f / 60);
        highest = std::max(highest, agentObject->transform()->position().y);
    }
    EXPECT_NEAR(agentObject->transform()->position().x, 6, 0.3f);
    EXPECT_GT(highest, 10.0f) << "the way goes over the block";
}

}  // namespace
}  // namespace game
