// A limb curls while the screen is held and straightens when it is let go, by a blend of a step's
// time each physics step; a stopped limb keeps its pose.
#include "game/movement/ragdoll_movement.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

constexpr float kDt = 0.02f;  // one frame, one physics step

class RagdollMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = sk::InputSystem::Install(world);
        curled = world.CreateGameObject("Curled")->transform();
        curled->setLocalRotation(sk::Quaternion(glm::radians(sk::Vector3(0, 0, 90))));
        straight = world.CreateGameObject("Straight")->transform();
        sk::GameObject* limb = world.CreateGameObject("Limb");
        limb->AddComponent<sk::SphereCollider>();
        rb = limb->AddComponent<sk::Rigidbody>();
        mover = limb->AddComponent<RagdollMovement>();
        mover->targetCurled = curled;
        mover->targetStraight = straight;
        mover->rb = rb;
    }
    float angleZ() const { return glm::degrees(glm::angle(mover->transform()->localRotation())); }

    sk::World world;
    sk::InputSystem* input = nullptr;
    sk::Transform *curled = nullptr, *straight = nullptr;
    sk::Rigidbody* rb = nullptr;
    RagdollMovement* mover = nullptr;
};

TEST_F(RagdollMovementTest, HeldCurlsReleasedStraightens) {
    input->FeedPointerDown(0, {100, 100});
    world.RunFrames(1, kDt);
    EXPECT_TRUE(mover->curl);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_NEAR(angleZ(), 0, 1e-3f) << "the frame's physics step came before the frame read the pointer";
    // Each step turns by the step time's share of the way left (slerp at 0.02 of 90 degrees first).
    world.RunFrames(1, kDt);
    EXPECT_NEAR(angleZ(), 90 * kDt, 0.05f);
    world.RunFrames(49, kDt);
    const float afterASecond = angleZ();
    EXPECT_NEAR(afterASecond, 90 * (1 - std::pow(1 - kDt, 50)), 0.5f);

    input->FeedPointerUp(0, {100, 100});
    world.RunFrames(2, kDt);
    EXPECT_FALSE(mover->curl);
    EXPECT_LT(angleZ(), afterASecond) << "heads back to the straight pose";
}

TEST_F(RagdollMovementTest, StoppedKeepsItsPoseAndBody) {
    input->FeedPointerDown(0, {100, 100});
    world.RunFrames(10, kDt);
    const float before = angleZ();
    mover->stop = true;
    world.RunFrames(10, kDt);
    EXPECT_FLOAT_EQ(angleZ(), before);
    EXPECT_TRUE(mover->curl) << "the pointer is still read";
}

}  // namespace
}  // namespace game
