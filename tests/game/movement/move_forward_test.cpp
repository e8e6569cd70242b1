// The touch-held forward drive: pushes on the ground, spins in the air along its curve.
#include "game/movement/move_forward.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/animator.h"

namespace game::testing {
namespace {

// Drives MoveForward through a simulated touch and reads the outcome from the transform, the
// bodies, the dust and the animator. The first two tests hold and release the pointer to compare
// spinning in the air with pushing on the ground. The last two never touch the screen: they set a
// Rider's velocity directly and check the animator and the ground cast. A step is run before the
// state under test is set up, so the components have started by then.
constexpr float kFixedFrame = 0.02f;  // one fixed step per frame

class MoveForwardTest : public ::testing::Test {
protected:
    // Installed before the test body runs, because Hold and Release feed their events through it.
    void SetUp() override { input = sk::InputSystem::Install(world); }
    void Hold() { input->FeedPointerDown(0, {10, 10}); }
    // Uses the same pointer id as Hold, so it ends that very touch.
    void Release() { input->FeedPointerUp(0, {10, 10}); }
    // Degrees turned about the world's left axis (x) over one step.
    float SpinOverOneStep(sk::Transform* t) {
        const sk::Vector3 before = t->forward();
        world.Step(kFixedFrame);
        const sk::Vector3 after = t->forward();
        // Rounding can lift the dot product of two unit vectors just above 1, where acos gives
        // NaN, hence the clamp. The angle has no sign, so the direction of the spin needs its own
        // check.
        return glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)));
    }
    sk::World world;
    sk::InputSystem* input = nullptr;
};

TEST_F(MoveForwardTest, InTheAirItSpinsFasterAlongItsCurveOverTheFirstSecond) {
    sk::GameObject* bike = world.CreateGameObject("Bike");
    bike->transform()->setPosition({0, 50, 0});
    // This bike has no rigidbody, so it cannot fall and the turn must come from the drive itself.
    auto* drive = bike->AddComponent<MoveForward>();
    drive->minRotationSpeed = 2;
    drive->maxRotationSpeed = 8;
    drive->rotationSpeedUPCurve = sk::AnimationCurve::EaseInOut(0, 0, 1, 1);

    world.Step(kFixedFrame);
    EXPECT_NEAR(SpinOverOneStep(bike->transform()), 0, 1e-3f) << "nothing while the screen is not held";
    Hold();
    // The speeds are degrees per step, not per second: the curve starts at 0, which gives the
    // minimum of 2. One step of 0.02 s along the ease adds less than 0.01, inside the tolerance.
    const float first = SpinOverOneStep(bike->transform());
    EXPECT_NEAR(first, 2, 0.05f) << "starts at the minimum rate";
    EXPECT_GT(bike->transform()->forward().y, 0) << "backwards over, about the left axis: the nose comes up";
    EXPECT_FALSE(drive->isGrounded);
    // 60 steps of 0.02 are 1.2 s, past the curve's end at 1 s, so the rate has settled at the
    // maximum of 8.
    for (int i = 0; i < 60; ++i) world.Step(kFixedFrame);
    EXPECT_NEAR(SpinOverOneStep(bike->transform()), 8, 1e-3f) << "the curve's full value from 1 s on";
    EXPECT_NEAR(bike->transform()->forward().x, 0, 1e-5f)
        << "turns about the left axis: forward stays in the y-z plane";
    EXPECT_NEAR(bike->transform()->position().y, 50, 1e-4f) << "about its own position";
}

TEST_F(MoveForwardTest, OnTheGroundItPushesTheBodyAndTheFrontForks) {
    sk::GameObject* ground = world.CreateGameObject("Ground");
    ground->setTag("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<sk::BoxCollider>()->setSize({100, 1, 100});

    sk::GameObject* bike = world.CreateGameObject("Bike");
    // The slab's top lies at y 0, so the body hangs 0.6 above it and is grounded without resting
    // on it.
    bike->transform()->setPosition({0, 0.6f, 0});
    auto* rb = bike->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    // Keeps the body's forward on world z, so the whole push shows up in velocity z.
    rb->setConstraints(sk::RigidbodyConstraints::FreezeRotation);
    auto* dust = bike->AddComponent<sk::ParticleSystem>();
    sk::GameObject* forks = world.CreateGameObject("Forks");
    // Far above the ground and the bike, so no contact disturbs the forks' velocity.
    forks->transform()->setPosition({0, 20, 0});
    auto* forksBody = forks->AddComponent<sk::Rigidbody>();
    forksBody->setUseGravity(false);
    auto* drive = bike->AddComponent<MoveForward>();
    drive->speed = 10;
    drive->frontForks = forksBody;
    drive->dust = dust;

    world.Step(kFixedFrame);
    EXPECT_TRUE(drive->isGrounded);
    EXPECT_TRUE(dust->emissionEnabled);
    EXPECT_EQ(rb->angularDrag(), 0);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-6f) << "no push without a touch";

    Hold();
    const int steps = 10;
    for (int i = 0; i < steps; ++i) world.Step(kFixedFrame);
    // 10 x 0.02 x 10 steps gives 2. The forks below gain 125 x 0.02 x 10 = 25 both down and
    // forward, whatever the drive's speed is.
    EXPECT_NEAR(rb->velocity().z, 10 * kFixedFrame * steps, 0.02f) << "forward by speed x step, each step";
    EXPECT_NEAR(forksBody->velocity().y, -125 * kFixedFrame * steps, 0.5f);
    EXPECT_NEAR(forksBody->velocity().z, 125 * kFixedFrame * steps, 0.5f);
    // The spin's build-up does not advance on the ground, even while the screen is held.
    EXPECT_EQ(drive->rotationSpeedUpCounter(), 0);

    Release();
    // At y 30 the ground is out of reach. The touch has already ended, so this also shows that
    // grounding, dust and angular drag are updated without one.
    bike->transform()->setPosition({0, 30, 0});
    world.Step(kFixedFrame);
    EXPECT_FALSE(drive->isGrounded);
    EXPECT_FALSE(dust->emissionEnabled);
    EXPECT_EQ(rb->angularDrag(), 10);
}

// A floating body with its animator; it spins by nothing (rotation frozen) and falls by nothing.
struct Rider {
    sk::GameObject* body;
    sk::Rigidbody* rb;
    MoveForward* drive;
    sk::Animator* anim;
    Rider(sk::World& world, sk::Vector3 position, sk::Vector3 eulerDegrees) {
        body = world.CreateGameObject("Rider");
        body->transform()->setPosition(position);
        body->transform()->setRotation(sk::QuaternionFromEuler(eulerDegrees));
        rb = body->AddComponent<sk::Rigidbody>();
        rb->setUseGravity(false);
        rb->setDrag(0);
        rb->setConstraints(sk::RigidbodyConstraints::FreezeRotation);
        // The animator sits on an object of its own, apart from the body it follows.
        anim = world.CreateGameObject("Animation")->AddComponent<sk::Animator>();
        drive = body->AddComponent<MoveForward>();
        drive->playerAnim = anim;
    }
};

// The animator runs while the body moves along its own forward axis and stops while it moves
// backwards; no motion along that axis leaves it as it was.
TEST_F(MoveForwardTest, TheAnimatorFollowsTheDirectionOfMotionAlongTheBodysForward) {
    // What counts is the velocity's share along the body's forward. At yaw 90 forward is +x, so
    // {-3, 0, 0} is backwards and turns the animator off, while {0, 0, -3} has no share and
    // changes nothing.
    struct Case {
        const char* what;
        float yaw;  // degrees about Y: 90 turns the body's forward to world +x
        bool enabledBefore;
        sk::Vector3 velocity;
        bool enabledAfter;
    } cases[] = {
        {"forward keeps it on", 0, true, {0, 0, 3}, true},
        {"forward turns it back on", 0, false, {0, 0, 3}, true},
        {"backwards turns it off", 0, true, {0, 0, -3}, false},
        {"at rest it stays on", 0, true, {0, 0, 0}, true},
        {"at rest it stays off", 0, false, {0, 0, 0}, false},
        {"across the forward axis it stays off", 0, false, {4, 2, 0}, false},
        {"turned: world forward is across its own", 90, true, {0, 0, -3}, true},
        {"turned: backwards along its own forward", 90, true, {-3, 0, 0}, false},
        {"turned: forward along its own forward", 90, false, {3, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sk::World w;
        Rider r(w, {0, 50, 0}, {0, c.yaw, 0});
        w.Step(kFixedFrame);  // started, at rest
        // Set after the first step, so that starting up cannot alter the state the case begins
        // with.
        r.anim->setEnabled(c.enabledBefore);
        r.rb->setVelocity(c.velocity);
        w.Step(kFixedFrame);
        EXPECT_EQ(r.anim->enabled(), c.enabledAfter);
        // With no ground in this world the airborne divisor applies: a speed of 3 gives 0.03.
        EXPECT_NEAR(r.anim->speed, glm::length(c.velocity) / 100, 1e-4f) << "airborne: speed / 100";
    }
}

// The ground is whatever the sphere cast along the body's own down meets within its length
// on the mask's layers, trigger volumes included even where queries skip them.
TEST_F(MoveForwardTest, TheGroundCastGoesAlongTheBodysDownOnTheMaskWithTriggers) {
    constexpr int kGround = 8, kOther = 9;
    struct Case {
        const char* what;
        // Centre 0.5 puts the slab's top at y 1, a distance of 1 from the body and within 1.3.
        // Centre 0 puts it at 0.5, which is 1.5 away and too far. Centre 3.5 puts the underside at
        // y 3, again 1 away but overhead.
        float groundCenterY;  // a slab 1 thick under (or over) the body at y 2
        bool trigger;
        int layer;
        float roll;  // degrees about Z: 180 turns the body upside down
        bool grounded;
    } cases[] = {
        {"solid ground within reach", 0.5f, false, kGround, 0, true},
        {"ground beyond reach", 0, false, kGround, 0, false},
        {"a trigger counts as ground", 0.5f, true, kGround, 0, true},
        {"ground on a layer outside the mask", 0.5f, false, kOther, 0, false},
        {"a trigger on a layer outside the mask", 0.5f, true, kOther, 0, false},
        {"upside down, the ground below is behind it", 0.5f, false, kGround, 180, false},
        {"upside down, a ceiling is its ground", 3.5f, false, kGround, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sk::World w;
        // Switched off so that the trigger case passes only if the drive's cast asks for triggers
        // itself.
        sk::Physics::setQueriesHitTriggers(false);
        sk::GameObject* slab = w.CreateGameObject("Slab");
        slab->setLayer(c.layer);
        slab->transform()->setPosition({0, c.groundCenterY, 0});
        auto* box = slab->AddComponent<sk::BoxCollider>();
        box->setSize({10, 1, 10});
        box->setIsTrigger(c.trigger);
        // A Rider has no collider, so the cast cannot meet the body it starts from. The roll about
        // Z leaves forward on +z.
        Rider r(w, {0, 2, 0}, {0, 0, c.roll});
        r.drive->sphereRadius = 0.3f;
        r.drive->maxDistance = 1;  // the sphere's edge reaches 1.3 from the body
        r.drive->layerMask = sk::LayerMask::Of(kGround);
        w.Step(kFixedFrame);
        r.rb->setVelocity({0, 0, 3});
        w.Step(kFixedFrame);
        EXPECT_EQ(r.drive->isGrounded, c.grounded);
        // A speed of 3 tells the two states apart: 0.2 on the ground, 0.03 in the air.
        EXPECT_NEAR(r.anim->speed, 3.0f / (c.grounded ? 15 : 100), 1e-4f);
        EXPECT_EQ(r.rb->angularDrag(), c.grounded ? 0 : 10);
    }
}

}  // namespace
}  // namespace game::testing
