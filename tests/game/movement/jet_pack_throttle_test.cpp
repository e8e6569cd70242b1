// The jet pack's flames follow the thrust: the joystick push on the player, the climb otherwise.
#include "game/movement/jet_pack_throttle.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/movement/joystick_player_example.h"

namespace game {
namespace {

// Builds a small fighter for each case, runs two physics steps and checks the throttle first and
// the flame settings second. Cases with a mover drive the throttle by joystick; the others leave
// the mover out and give the body an upward speed instead. MakeRig wires the parts and hands them
// back through plain pointers into the world, so a Rig must not be used after its world is gone.
struct Rig {
    sk::Rigidbody* body;
    JetPackThrottle* throttle;
    sk::ParticleSystem* flame;
};

Rig MakeRig(sk::World& world, bool withMover) {
    sk::GameObject* root = world.CreateGameObject("Fighter");
    sk::GameObject* pelvis = world.CreateGameObject("Pelvis", root->transform());
    pelvis->AddComponent<sk::SphereCollider>();
    auto* rb = pelvis->AddComponent<sk::Rigidbody>();
    rb->setUseGravity(false);
    // With neither gravity nor drag, the speed the test sets is still there when the throttle
    // reads it.
    rb->setDrag(0);
    if (withMover) {
        auto* mover = root->AddComponent<JoystickPlayerExample>();
        mover->rb = rb;
        mover->speed = 1;  // barely moves: the test is about the flames
        mover->topSpeed = 100;
    }
    sk::GameObject* pack = world.CreateGameObject("JetPack", pelvis->transform());
    auto* throttle = pack->AddComponent<JetPackThrottle>();
    throttle->body = rb;
    // At a lower response the throttle would still be on its way after these few steps and miss
    // the 0.02 tolerance.
    throttle->response = 1000;  // follow at once
    auto* flame = world.CreateGameObject("Flame", pack->transform())->AddComponent<sk::ParticleSystem>();
    return {rb, throttle, flame};
}

TEST(JetPackThrottle, FlamesBurnHarderWithThrust) {
    struct Case {
        const char* name;
        bool mover;
        sk::Vector2 stick;  // with a mover
        float climb;        // without one: the body's upward speed
        float expectedThrottle;
    };
    // The climbs show the scale: 4 gives 1, 2 gives 0.5, and -3 is held at 0 rather than going
    // negative.
    const Case cases[] = {
        {"stick released idles", true, {0, 0}, 0, 0},
        {"stick full up burns full", true, {0, 1}, 0, 1},
        {"stick down only idles", true, {0, -1}, 0, 0},
        {"stick sideways burns a little", true, {1, 0}, 0, 0.4f},
        {"opponent climbing at full thrust speed", false, {}, 4, 1},
        {"opponent climbing at half", false, {}, 2, 0.5f},
        {"opponent falling idles", false, {}, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        sk::Joystick* stick = world.CreateGameObject("Joystick")->AddComponent<sk::Joystick>();
        const Rig rig = MakeRig(world, c.mover);
        stick->SetDeflection(c.stick);
        world.Step(1.0f / 60);
        // Set after the first step, so the second one sees it. With a mover the climb is 0, which
        // also wipes out the push of the first step.
        rig.body->setVelocity({0, c.climb, 0});
        world.Step(1.0f / 60);
        EXPECT_NEAR(rig.throttle->throttle(), c.expectedThrottle, 0.02f);
        const float t = rig.throttle->throttle();
        const JetPackThrottle& k = *rig.throttle;
        // The flame is compared with the measured throttle, not the expected one, so the tight
        // 1e-3 tolerance holds even when the throttle is slightly off. At t 0.5 each setting sits
        // halfway between its idle and full values.
        EXPECT_NEAR(rig.flame->emissionRate, k.idleRate + (k.fullRate - k.idleRate) * t, 1e-3f);
        EXPECT_NEAR(rig.flame->startSpeed, k.idleSpeed + (k.fullSpeed - k.idleSpeed) * t, 1e-3f);
        EXPECT_NEAR(rig.flame->startSize, k.idleSize + (k.fullSize - k.idleSize) * t, 1e-3f);
    }
}

}  // namespace
}  // namespace game
