// The touch-held forward drive: pushes on the ground, spins in the air along its curve.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/movement/move_forward.h"

namespace game::testing {
namespace {

constexpr float kFixedFrame = 0.02f;  // one fixed step per frame

class MoveForwardTest : public ::testing::Test {
protected:
    void SetUp() override { input = sk::InputSystem::Install(world); }
    void Hold() { input->FeedPointerDown(0, {10, 10}); }
    void Release() { input->FeedPointerUp(0, {10, 10}); }
    // Degrees turned about the world's left axis (x) over one step.
    float SpinOverOneStep(sk::Transform* t) {
        const sk::Vector3 before = t->forward();
        world.Step(kFixedFrame);
        const sk::Vector3 after = t->forward();
        return glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)));
    }
    sk::World world;
    sk::InputSystem* input = nullptr;
};

TEST_F(MoveForwardTest, InTheAirItSpinsFasterAlongItsCurveOverTheFirstSecond) {
    sk::GameObject* bike = world.CreateGameObject("Bike");
    bike->transform()->setPosition({0, 50, 0});
    auto* drive = bike->AddComponent<MoveForward>();
    drive->minRotationSpeed = 2;
    drive->maxRotationSpeed = 8;
    drive->rotationSpeedUPCurve = sk::AnimationCurve::EaseInOut(0, 0, 1, 1);

    world.Step(kFixedFrame);
    EXPECT_NEAR(SpinOverOneStep(bike->transform()), 0, 1e-3f) << "nothing while the screen is not held";
    Hold();
    const float first = SpinOverOneStep(bike->transform());
    EXPECT_NEAR(first, 2, 0.05f) << "starts at the minimum rate";
    EXPECT_GT(bike->transform()->forward().y, 0) << "backwards over, about the left axis: the nose comes up";
    EXPECT_FALSE(drive->isGrounded);
    for (int i = 0; i < 60; ++i) world.Step(kFixedFrame);
    EXPECT_NEAR(SpinOverOneStep(bike->transform()), 8, 1e-3f) << "the curve's full value from 1 s on";
    EXPECT_NEAR(bike->transform()->forward().x, 0, 1e-5f) << "turns about the left axis: forward stays in the y-z plane";
    EXPECT_NEAR(bike->transform()->position().y, 50, 1e-4f) << "about its own position";
}

TEST_F(MoveForwardTest, OnTheGroundItPushesTheBodyAndTheFrontForks) {
    sk::GameObject* ground = world.CreateGameObject("Ground");
    ground->setTag("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<sk::BoxCollider>()->setSize({100, 1, 100});

    sk::GameObject* bike = world.CreateGameObject("Bike");
    bike->transform()->setPosition({0, 0.6f, 0});
    auto* rb = bike->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    rb->setConstraints(sk::RigidbodyConstraints::FreezeRotation);
    auto* dust = bike->AddComponent<sk::ParticleSystem>();
    sk::GameObject* forks = world.CreateGameObject("Forks");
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
    EXPECT_NEAR(rb->velocity().z, 10 * kFixedFrame * steps, 0.02f) << "forward by speed x step, each step";
    EXPECT_NEAR(forksBody->velocity().y, -125 * kFixedFrame * steps, 0.5f);
    EXPECT_NEAR(forksBody->velocity().z, 125 * kFixedFrame * steps, 0.5f);
    EXPECT_EQ(drive->rotationSpeedUpCounter(), 0);

    Release();
    bike->transform()->setPosition({0, 30, 0});
    world.Step(kFixedFrame);
    EXPECT_FALSE(drive->isGrounded);
    EXPECT_FALSE(dust->emissionEnabled);
    EXPECT_EQ(rb->angularDrag(), 10);
}

}  // namespace
}  // namespace game::testing
