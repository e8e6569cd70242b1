// The mover's speed limit and push, on one weightless body without drag.
#include "game/movement/joystick_player_example.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

// A weightless, drag-free body pushed by a mover, so one step shows exactly what the mover did.
std::pair<sk::Rigidbody*, JoystickPlayerExample*> FloatingMover(sk::World& world, float speed) {
    sk::GameObject* body = world.CreateGameObject("Pelvis");
    body->AddComponent<sk::SphereCollider>();
    auto* rb = body->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(0);
    auto* mover = body->AddComponent<JoystickPlayerExample>();
    mover->rb = rb;
    mover->speed = speed;
    return {rb, mover};
}

TEST(JoystickPlayerExample, ClampsThenPushes) {
    constexpr float kDt = 0.02f, kSpeed = 10, kTop = 5;
    struct Case {
        const char* name;
        sk::Vector3 velocity;
        sk::Vector2 deflection;
        bool stop;
        sk::Vector3 expected;
    };
    const float push = kSpeed * kDt;
    const Case cases[] = {
        {"released below the limit keeps its velocity", {1, 2, 0}, {0, 0}, false, {1, 2, 0}},
        {"released at the limit keeps its velocity", {3, 4, 0}, {0, 0}, false, {3, 4, 0}},
        {"released above the limit slows to it, same direction", {6, 8, 0}, {0, 0}, false, {3, 4, 0}},
        {"pushed right from rest", {0, 0, 0}, {1, 0}, false, {push, 0, 0}},
        {"pushed up and left", {0, 0, 0}, {-0.6f, 0.8f}, false, {-0.6f * push, 0.8f * push, 0}},
        {"pushed while too fast: clamp first, then push", {0, 10, 0}, {0, 1}, false, {0, kTop + push, 0}},
        {"stopped: neither clamp nor push", {6, 8, 0}, {1, 0}, true, {6, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        auto [rb, mover] = FloatingMover(world, kSpeed);
        mover->topSpeed = kTop;
        mover->StopMe(c.stop);
        world.RunFrames(1, kDt);  // the body joins the physics world
        rb->setVelocity(c.velocity);
        mover->Push(c.deflection, kDt);
        world.RunFrames(1, kDt);  // one physics step applies the change
        const sk::Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

// Each physics step reads the joystick it was given, else the one in the scene, else pushes nothing.
TEST(JoystickPlayerExample, PushesWithTheJoysticksDeflectionEachStep) {
    constexpr float kDt = 0.02f, kSpeed = 10;
    struct Case {
        const char* name;
        bool joystickInScene;
        bool wired;  // variableJoystick set by hand, to a joystick that is not the scene's first
        sk::Vector2 deflection;
        sk::Vector3 expected;  // velocity after one step from rest
    };
    const Case cases[] = {
        {"found by type", true, false, {0.6f, -0.8f}, {0.6f * kSpeed * kDt, -0.8f * kSpeed * kDt, 0}},
        {"the wired one wins", true, true, {1, 0}, {kSpeed * kDt, 0, 0}},
        {"no joystick: nothing pushed", false, false, {1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        sk::Joystick* other = nullptr;
        if (c.joystickInScene) other = world.CreateGameObject("Joystick")->AddComponent<sk::Joystick>();
        sk::Joystick* used = other;
        if (c.wired) used = world.CreateGameObject("Wired")->AddComponent<sk::Joystick>();
        auto [rb, mover] = FloatingMover(world, kSpeed);
        mover->topSpeed = 100;
        if (c.wired) mover->variableJoystick = used;
        if (other) other->SetDeflection(c.wired ? sk::Vector2(0, 1) : c.deflection);
        if (c.wired) used->SetDeflection(c.deflection);
        world.RunFrames(1, kDt);
        const sk::Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
    }
}

TEST(JoystickPlayerExample, StopMeIsTheStopFlag) {
    JoystickPlayerExample mover;
    IStoppable& stoppable = mover;
    stoppable.StopMe(true);
    EXPECT_TRUE(mover.stop);
    mover.stop = false;
    EXPECT_FALSE(stoppable.StopMe());
}

}  // namespace
}  // namespace game
