/*
 * Checks the life of particles by stepping a world and reading the system's state, with no picture
 * involved. The fixture emits 50 a second, each living 0.5 s and flying straight ahead at speed 2,
 * so counts, positions and ages can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"

namespace sk {
namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSystem::Install(world);  // the null renderer: simulated, not drawn
        ps = world.CreateGameObject("Flame")->AddComponent<ParticleSystem>();
        ps->emissionRate = 50;
        ps->startLifetime = 0.5f;
        ps->startSpeed = 2;
        ps->shapeAngle = 0;
        ps->shapeRadius = 0;
        ps->sizeOverLifetime = {1, 0};
        ps->startColor = {1, 0.5f, 0, 1};
        ps->endColor = {1, 0, 0, 0};
    }
    World world;
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, EmitsAtItsRateAndParticlesDieAtTheirLifetime) {
    world.RunFrames(60, 1.0f / 60);  // 1 s: a steady 0.5 s worth of particles
    EXPECT_TRUE(ps->isPlaying());
    // 50 a second living 0.5 s each makes 25 alive at once; the margin allows for births and
    // deaths falling on whole frames.
    EXPECT_NEAR(ps->particleCount(), 25, 2);
    for (const Particle& p : ps->particles()) {
        EXPECT_LT(p.age, 0.5f);
        // Shot straight along the object's forward at start speed.
        EXPECT_NEAR(p.position.z, p.age * 2, 0.05f);
    }
    ps->Stop();
    // 15 frames are 0.25 s, less than a lifetime; the 20 after them bring it to 0.58 s, past the
    // end of the youngest.
    world.RunFrames(15, 1.0f / 60);
    EXPECT_GT(ps->particleCount(), 0);  // the live ones finish their lives
    world.RunFrames(20, 1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, EmissionSwitchKeepsThePlayState) {
    ps->emissionEnabled = false;
    world.RunFrames(30);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->emissionEnabled = true;
    world.RunFrames(30);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(Particles, SizeAndColourFollowTheirAge) {
    ps->emissionRate = 0;
    ps->Emit(1);
    world.RunFrames(15, 1.0f / 60);  // a quarter second: half its life
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // At age 0.25 of 0.5 everything is halfway: size from 1 to 0 gives half, green from 0.5 to 0
    // gives 0.25, alpha from 1 to 0 gives 0.5.
    EXPECT_NEAR(ps->sizeAt(p), ps->startSize * 0.5f, 0.01f);
    const Color c = ps->colorAt(p);
    EXPECT_NEAR(c.g, 0.25f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(Particles, NonLoopingSystemStopsAfterItsDuration) {
    ps->looping = false;
    ps->duration = 0.5f;
    world.RunFrames(40);
    EXPECT_FALSE(ps->isPlaying());
    // Once stopped, the count may only fall.
    const int left = ps->particleCount();
    world.RunFrames(5);
    EXPECT_LE(ps->particleCount(), left);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace sk
