// Bodies: falling and resting, freezes, force modes, drag, teleports, continuous collision.
#include <gtest/gtest.h>

#include "engine/physics/constant_force.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {


// The floor is centred at y = -0.5 and is 1 high, so its top lies at y = 0 and a unit box resting
// on it has its centre at 0.5. The 0.02 tolerance leaves room for slight overlap or separation at
// the contact.
TEST(Rigidbody, FallsOntoTheFloorAndComesToRest) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* box = MakeBox(w, "Box", {0, 3, 0}, {1, 1, 1}, true);
    auto* rb = box->GetComponent<Rigidbody>();
    w.RunSeconds(0.3f, kStep);
    // Free fall covers about 0.5 * 9.81 * 0.3^2 = 0.44 m in this time, so a drop of 0.3 m is a
    // loose lower bound that does not depend on how the integrator rounds.
    EXPECT_LT(box->transform()->position().y, 3 - 0.3f);  // it falls
    w.RunSeconds(4, kStep);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST(Rigidbody, FreezesKeepTheBodyInThePlaneUnderOffPlaneForces) {
    World w;
    // A slanted floor that would throw the body sideways out of the plane.
    GameObject* ramp = MakeBox(w, "Ramp", {0, -1, 0}, {20, 1, 20});
    ramp->transform()->setEulerAngles({25, 0, 15});
    GameObject* body = MakeBox(w, "Body", {0.3f, 2, 0}, {1, 0.5f, 0.7f}, true);
    auto* rb = body->GetComponent<Rigidbody>();
    rb->setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);
    // The z pushes must not cancel, or the freeze would go untested: each step gets 40 * 0.02 =
    // 0.8 from the force and -2 from the impulse, a net -1.2. The torque's x and y parts press on
    // the frozen turns, its z part on the free one.
    for (int i = 0; i < 150; ++i) {
        rb->AddForce({3, 0, 40});
        rb->AddForce({0, 0, -2}, ForceMode::Impulse);
        rb->AddTorque({5, 7, 1});
        w.Step(kStep);
        // Compared exactly, not within a tolerance: even a tiny leak along z in one step would add
        // up over a long run.
        ASSERT_EQ(body->transform()->position().z, 0.0f) << "step " << i;
    }
    EXPECT_EQ(rb->velocity().z, 0.0f);
    const Vector3 up = body->transform()->up();
    EXPECT_NEAR(up.z, 0, 1e-5f);  // turning only about z keeps its up axis in the plane
    EXPECT_NE(body->transform()->position().x, 0.3f);  // still free in the plane
}

// What the freeze must hold still is the object's origin, not its centre of mass. The two differ
// in z here, so a body tracked by its centre could shift its transform when the centre is computed
// or replaced.
TEST(Rigidbody, AFrozenAxisHoldsTheObjectWhenItsCentreOfMassIsOffItsOrigin) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* body = w.CreateGameObject("Body");
    body->transform()->setPosition({0, 2, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);
    GameObject* pack = w.CreateGameObject("Pack", body->transform());
    pack->transform()->setLocalPosition({0, 0, -0.3f});  // a collider behind the plane moves the centre
    pack->AddComponent<BoxCollider>()->setSize({0.4f, 0.4f, 0.2f});
    body->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 100; ++i) {
        w.Step(kStep);
        ASSERT_NEAR(body->transform()->position().z, 0.0f, 1e-6f) << "step " << i;
    }

    rb->setCenterOfMass({0, 0.2f, 0});
    // The 1.75 m drop takes about 0.6 s of the 2 s already run, so the body lies flat by now and a
    // local offset of 0.2 upwards is also 0.2 in world y.
    EXPECT_NEAR(rb->worldCenterOfMass().y - body->transform()->position().y, 0.2f, 1e-5f)
        << "a centre set by hand counts before the next step";
    // Replacing the centre moves it in z, from behind the plane back to 0. The step must absorb
    // that change without moving the origin.
    w.Step(kStep);
    EXPECT_NEAR(body->transform()->position().z, 0.0f, 1e-6f);
}

// Only the component is destroyed, not its object. With no floor in this world, a body that was
// still simulated would keep falling, and the horizontal ray can meet nothing but the box.
TEST(Rigidbody, DestroyingTheBodyAloneLeavesItsCollidersAsStaticOnes) {
    World w;
    GameObject* box = MakeBox(w, "Box", {0, 3, 0}, {1, 1, 1}, true);
    w.RunFrames(2, kStep);
    w.Destroy(box->GetComponent<Rigidbody>());
    w.RunFrames(2, kStep);
    ASSERT_EQ(box->GetComponent<Rigidbody>(), nullptr);
    RaycastHit hit;
    // Read only after the frames that follow the destruction, so the box's earlier fall does not
    // count against it.
    const float y = box->transform()->position().y;
    ASSERT_TRUE(Physics::Raycast({5, y, 0}, {-1, 0, 0}, hit, 100)) << "the collider is still in the world";
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
    w.RunFrames(10, kStep);
    EXPECT_FLOAT_EQ(box->transform()->position().y, y) << "and no longer falls";
}

// One force mode with the linear and angular speeds it should produce. The two values match in
// each case because the sphere's inertia equals its mass in number.
struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, mass 2, push 10
    float expectedSpin;   // the same push as a torque, about an axis with unit inertia per kilogram
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// Mass 2 gives an inertia of 0.4 * 2 * 2.5 = 2, so the push of 10 is divided by 2 for both speed
// and spin in the modes that respect mass.
TEST_P(ForceModes, ChangeVelocityByMassAndStep) {
    World w;
    GameObject* o = w.CreateGameObject("Body");
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setMass(2);
    rb->setUseGravity(false);
    // Drag would shave the spin, and a low speed limit would cut the VelocityChange case, which
    // reaches 10 rad/s. Both are ruled out so the expected values are plain arithmetic.
    rb->setAngularDrag(0);
    rb->setMaxAngularVelocity(1000);
    // A sphere of radius r has inertia 0.4 m r^2; r^2 = 2.5 makes it 1 per kilogram.
    o->AddComponent<SphereCollider>()->setRadius(std::sqrt(2.5f));
    w.Step(kStep);
    rb->AddForce({10, 0, 0}, GetParam().mode);
    rb->AddTorque({0, 0, 10}, GetParam().mode);
    w.Step(kStep);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().z, GetParam().expectedSpin, 1e-3f);
    w.Step(kStep);  // a push acts once
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Force and Acceleration act over the step, Impulse and VelocityChange at once; Force and Impulse
// divide by mass. With a step of 0.02 the speeds are 0.1, 0.2, 5 and 10 in the order listed.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 10 / 2.f * kStep, 10 / 2.f * kStep},
                                           ForceCase{ForceMode::Acceleration, 10 * kStep, 10 * kStep},
                                           ForceCase{ForceMode::Impulse, 10 / 2.f, 10 / 2.f},
                                           ForceCase{ForceMode::VelocityChange, 10, 10}));

TEST(Rigidbody, DragAndGravityAndConstantForce) {
    World w;
    GameObject* o = MakeSphere(w, "Ball", {0, 0, 0}, 0.5f, true);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->setDrag(5);
    rb->setVelocity({10, 0, 0});
    w.Step(kStep);
    // Drag scales the velocity by 1 - 5 * 0.02 = 0.9 in one step, taking 10 down to 9.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 5 * kStep), 1e-4f);
    // A full step of gravity, -0.1962. Drag has to be applied before gravity is added; the other
    // way round this would be about -0.177 and fail.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);

    rb->setDrag(100);  // more than one step's worth stops it, never reverses it
    w.Step(kStep);
    // Unclamped, the factor would be 1 - 100 * 0.02 = -1 and the ball would fly back at -9. The
    // factor stops at zero, so the result is exact.
    EXPECT_EQ(rb->velocity().x, 0);

    rb->setDrag(0);
    rb->setUseGravity(false);
    // Clears the fall gathered in the two steps above, which would otherwise offset the sum below.
    rb->setVelocity({0, 0, 0});
    auto* cf = o->AddComponent<ConstantForce>();
    cf->force = {0, 4, 0};
    w.RunFrames(10, kStep);
    // Comes to 0.8, and relies on each of the ten frames running exactly one physics step.
    EXPECT_NEAR(rb->velocity().y, 4.0f * 10 * kStep, 1e-4f);  // mass 1
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBody) {
    World w;
    GameObject* o = MakeSphere(w, "Ball", {0, 0, 0}, 0.5f, true);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    w.Step(kStep);
    o->transform()->setPosition({10, 5, 0});
    w.Step(kStep);
    // The extra 0.02 m is one step at 1 m/s: a teleport changes the place but keeps the velocity.
    EXPECT_NEAR(o->transform()->position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(o->transform()->position().y, 5, 1e-5f);
    RaycastHit hit;
    o->transform()->setPosition({-10, 0, 0});  // queries see the move at once
    EXPECT_TRUE(Physics::Raycast({-10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
}

// The pusher advances 0.1 m per step, or 5 m/s. Its face starts at 0.5 and the ball's near side at
// 0.7, so they meet after about two steps and the ball is driven for the rest of the run.
TEST(Rigidbody, KinematicBodyPushesADynamicOne) {
    World w;
    GameObject* pusher = MakeBox(w, "Pusher", {0, 0, 0}, {1, 1, 1}, true);
    auto* prb = pusher->GetComponent<Rigidbody>();
    prb->setIsKinematic(true);
    GameObject* ball = MakeSphere(w, "Ball", {1.2f, 0, 0}, 0.5f, true);
    ball->GetComponent<Rigidbody>()->setUseGravity(false);
    for (int i = 1; i <= 25; ++i) {
        prb->MovePosition({0.1f * i, 0, 0});
        w.Step(kStep);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
    // Pusher centre plus its half width, plus the ball's radius less 0.1 m allowed for overlap:
    // the ball must be ahead of the face, not swallowed by it.
    EXPECT_GT(ball->transform()->position().x, 2.5f + 0.5f + 0.4f);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().x, 1);
}

// At 300 m/s the bullet covers 6 m per step, from x = 0 to 6, while the wall spans only 4.95 to
// 5.05. Checking end positions alone never finds an overlap, so the discrete run passes through
// and proves the setup really needs the continuous mode.
TEST(Rigidbody, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        World w;
        MakeBox(w, "Wall", {5, 0, 0}, {0.1f, 4, 4});
        GameObject* bullet = MakeSphere(w, "Bullet", {0, 0, 0}, 0.05f, true);
        auto* rb = bullet->GetComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setCollisionDetectionMode(mode);
        rb->setVelocity({300, 0, 0});
        w.RunFrames(10, kStep);
        if (mode == CollisionDetectionMode::Discrete) EXPECT_GT(bullet->transform()->position().x, 5.05f);  // control
        else EXPECT_LT(bullet->transform()->position().x, 5.0f);
    }
}

// The body's own object has no collider; its shape comes wholly from two spheres on children at x
// = -1 and 1. Equal ends put the centre of mass in the middle, and their radius sets the resting
// height of 0.5.
TEST(Rigidbody, CollidersOnChildrenFormOneCompoundBody) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* body = w.CreateGameObject("Dumbbell");
    body->transform()->setPosition({0, 2, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    for (float x : {-1.f, 1.f}) {
        GameObject* end = w.CreateGameObject(x < 0 ? "Left" : "Right", body->transform());
        end->transform()->setLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->setRadius(0.5f);
    }
    w.RunSeconds(3, kStep);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.03f);  // resting on both ends
    EXPECT_NEAR(rb->centerOfMass().x, 0, 1e-4f);
    RaycastHit hit;
    // Aimed at the right end only. The hit names the child's collider but reports the body's
    // transform, so code that wants the part struck must go through the collider.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Right");
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, body->transform());
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
}

// The floor keeps its default layer, so the test relies on that being 0. A second of free fall
// takes the ghost from 1 to about -3.9, whereas a box that landed would stay near 0.5.
TEST(Rigidbody, LayerMatrixDecidesWhatCollides) {
    World w;
    w.layers().setName(8, "Ghost");
    w.layers().setCollides(8, 0, false);
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ghost = MakeBox(w, "Ghost", {0, 1, 0}, {1, 1, 1}, true);
    ghost->setLayer(8);
    w.RunSeconds(1, kStep);
    EXPECT_LT(ghost->transform()->position().y, -1);
}

// A pelvis-like body with a limb body below it in the hierarchy, joined to it, and a sensing
// trigger carried along; gravity off so only placements move anything.
struct PlacedRig {
    GameObject* pelvis;
    GameObject* limb;
    GameObject* sense;
    Rigidbody* body;
    Rigidbody* limbBody;
};

PlacedRig MakePlacedRig(World& w) {
    GameObject* pelvis = MakeBox(w, "Pelvis", {0, 5, 0}, {0.4f, 0.2f, 0.2f}, true);
    GameObject* limb = MakeBox(w, "Limb", {0, 4.6f, 0}, {0.1f, 0.4f, 0.1f}, true);
    limb->transform()->SetParent(pelvis->transform());
    auto* joint = limb->AddComponent<CharacterJoint>();
    joint->axis = {0, 1, 0};
    // The limb's top end, at world y = 4.8, which is also the point 0.2 below the pelvis centre.
    // The placement test measures the joint's gap between these two points.
    joint->anchor = {0, 0.2f, 0};
    joint->setConnectedBody(pelvis->GetComponent<Rigidbody>());
    // Has no Rigidbody of its own, so its trigger belongs to the pelvis body and must travel with
    // it. Its 0.5 radius reaches well past the pelvis, letting a ray touch the trigger alone.
    GameObject* sense = w.CreateGameObject("Sense", pelvis->transform());
    sense->transform()->setLocalPosition({0, 0, 0});
    auto* trigger = sense->AddComponent<SphereCollider>();
    trigger->setRadius(0.5f);
    trigger->setIsTrigger(true);
    for (GameObject* o : {pelvis, limb}) o->GetComponent<Rigidbody>()->setUseGravity(false);
    return {pelvis, limb, sense, pelvis->GetComponent<Rigidbody>(), limb->GetComponent<Rigidbody>()};
}

// A placement goes to the body first and reaches the transform only with the next step. The limb
// is a child in the hierarchy but a body of its own, so only the joint may move it, never the
// parent's transform.
TEST(Rigidbody, PlacingABodyMovesItAloneAtOnceAndItsTransformAfterTheStep) {
    World w;
    PlacedRig r = MakePlacedRig(w);
    w.Step(kStep);
    const Vector3 limbAt = r.limb->transform()->position();
    r.body->setPosition({1, 5, 0});
    EXPECT_NEAR(glm::distance(r.body->position(), Vector3(1, 5, 0)), 0, 1e-5f) << "the body reads where it was put";
    EXPECT_NEAR(r.pelvis->transform()->position().x, 0, 1e-5f) << "its transform waits for the step";
    EXPECT_NEAR(glm::distance(r.limb->transform()->position(), limbAt), 0, 1e-5f) << "the limb is not dragged";
    RaycastHit hit;
    // Triggers are ignored because the sensing sphere tops out at 5.5 and would be hit before the
    // pelvis, whose top is at 5.1.
    ASSERT_TRUE(Physics::Raycast({1, 7, 0}, {0, -1, 0}, hit, 3, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        << "a query in the same step sees the body at its new place";
    EXPECT_EQ(hit.rigidbody, r.body);
    EXPECT_NEAR(hit.point.y, 5.1f, 1e-3f);
    // The ray runs from x = 1.7 to 1.4, crossing the trigger's edge at 1.5 but stopping short of
    // the pelvis side at 1.2, so only the trigger can answer.
    ASSERT_TRUE(Physics::Raycast({1.7f, 5, 0}, {-1, 0, 0}, hit, 0.3f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject(), r.sense) << "and the trigger it carries there too";
    // Ends at y = 5.05: deep enough to cross the pelvis's old top at 5.1, yet above the limb's top
    // at 4.8, which would otherwise give a false hit.
    EXPECT_FALSE(Physics::Raycast({0, 5.5f, 0}, {0, -1, 0}, hit, 0.45f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore))
        << "nothing is left at the old place";
    EXPECT_TRUE(Physics::Raycast({0, 4.9f, 0}, {0, -1, 0}, hit, 0.2f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore))
        << "the limb still is where it was";
    w.Step(kStep);
    // Looser than the 1 it was placed at, since the joint may pull the pelvis back towards the
    // lagging limb within the same step.
    EXPECT_GT(r.pelvis->transform()->position().x, 0.8f) << "the transform followed the body";
    EXPECT_GT(r.limb->transform()->position().x, 0.01f) << "the joint starts pulling the limb";
    EXPECT_LT(r.limb->transform()->position().x, 0.5f) << "but the limb was not carried rigidly";
    // Held still long enough for the limb to fall asleep on its own.
    for (int i = 0; i < 200; ++i) {
        r.body->setPosition({1, 5, 0});
        w.Step(kStep);
    }
    // Led along a step at a time, as a leash does, the limb keeps to its joint.
    float worstGap = 0;
    // Moves the pelvis 0.02 m per step, or 1 m/s, from x = 1 to 2. Placing a body must also wake
    // the sleeping limb joined to it, or the gap would grow towards 1 m.
    for (int i = 1; i <= 50; ++i) {
        const Vector3 at(1 + 0.02f * static_cast<float>(i), 5, 0);
        r.body->setPosition(at);
        EXPECT_NEAR(glm::distance(r.body->position(), at), 0, 1e-5f);
        w.Step(kStep);
        const Vector3 anchor = r.limb->transform()->TransformPoint({0, 0.2f, 0});
        worstGap = std::max(worstGap, glm::distance(anchor, r.pelvis->transform()->TransformPoint({0, -0.2f, 0})));
    }
    EXPECT_GT(r.limb->transform()->position().x, 1.9f) << "the limb followed through its joint";
    EXPECT_LT(worstGap, 0.05f) << "without coming apart";
}

// The later write wins for position, whichever way it was made. The placement sets no rotation, so
// the hand move's 30 degree turn must survive in both orders.
TEST(Rigidbody, APlacementAndAMoveOfTheTransformInOneStepKeepTheLaterOne) {
    struct Case {
        const char* name;
        bool handFirst;  // the transform is moved before the placement, else after
        float wantX;
    };
    for (const Case c : {Case{"placed after a hand move", true, 2}, Case{"moved by hand after a placement", false, -3}}) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* o = MakeSphere(w, "Ball", {0, 0, 0}, 0.5f, true);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->setUseGravity(false);
        w.Step(kStep);
        const Quaternion turned = QuaternionFromEuler({0, 0, 30});
        if (c.handFirst) {
            o->transform()->SetPositionAndRotation({-3, 0, 0}, turned);
            rb->setPosition({2, 0, 0});
        } else {
            rb->setPosition({2, 0, 0});
            o->transform()->SetPositionAndRotation({-3, 0, 0}, turned);
        }
        // Read before the step, so the body must already know which write came last.
        EXPECT_NEAR(rb->position().x, c.wantX, 1e-5f);
        w.Step(kStep);
        EXPECT_NEAR(o->transform()->position().x, c.wantX, 1e-4f);
        EXPECT_NEAR(glm::dot(o->transform()->rotation(), turned), 1, 1e-4f) << "the hand move's turn is kept";
    }
}

// A pending placement lives between the call and the next step. The test interrupts that gap
// twice, with a rebuild and with a deactivation, and neither may lose the new place.
TEST(Rigidbody, APlacementOutlivesAShapeRebuildAndCountsOutsideAWorld) {
    World w;
    GameObject* o = MakeSphere(w, "Ball", {0, 0, 0}, 0.5f, true);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->setUseGravity(false);
    w.Step(kStep);
    rb->setPosition({4, 1, 0});
    rb->setMass(3);  // rebuilds the body before the step
    w.Step(kStep);
    EXPECT_NEAR(glm::distance(o->transform()->position(), Vector3(4, 1, 0)), 0, 1e-4f);
    rb->setPosition({6, 1, 0});
    o->SetActive(false);  // leaves the world before the step: the transform takes the place
    EXPECT_NEAR(o->transform()->position().x, 6, 1e-5f);
    rb->setRotation(QuaternionFromEuler({0, 0, 90}));
    EXPECT_NEAR(o->transform()->eulerAngles().z, 90, 1e-3f) << "outside a world the transform is all there is";
    // The returning body must start from the transform, at x = 6; a stale pose from before it left
    // would put it back at 4.
    o->SetActive(true);
    w.Step(kStep);
    EXPECT_NEAR(o->transform()->position().x, 6, 1e-4f);
}

}  // namespace
}  // namespace sk::testing
