// The fighting autopilot: what it chooses from what it sees, and a seeded round that repeats.
#include <gtest/gtest.h>

#include <vector>

#include "pilots/autopilot.h"
#include "game/core/value_assets.h"
#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/render/render_system.h"
#include "game/host/pilot_seat.h"
#include "engine/ui/canvas.h"
#include "game/core/contracts.h"
#include "tests/game/movement/fighter_fixture.h"

namespace pilots {
namespace {

PilotSight Open(sk::Vector2 at) {
    PilotSight s;
    s.position = at;
    s.arena = {{-13, 1}, {13, 29}};
    s.now = 1;
    return s;
}

TEST(AutopilotChoices, UnarmedItGoesForTheNearestSafeGun) {
    sk::World world;
    Autopilot pilot(Autopilot::Plan::Fight, 1);
    PilotSight s = Open({0, 5});
    s.guns = {{6, 5}, {-3, 5}};
    EXPECT_EQ(pilot.FightGoal(s), sk::Vector2(-3, 5));
    // An armed opponent beside the nearer gun makes the other one better.
    s.foes = {{-3.5f, 5.5f}};
    s.foesArmed = {true};
    s.foesHealth = {100};
    EXPECT_EQ(pilot.FightGoal(s), sk::Vector2(6, 5));
    s.foesArmed = {false};
    EXPECT_EQ(pilot.FightGoal(s), sk::Vector2(-3, 5));
}

TEST(AutopilotChoices, ItSidestepsABulletComingAtIt) {
    PilotSight s = Open({0, 5});
    s.shots = {{{-6, 5.3f}, {40, 0}}};  // will pass 0.3 m above
    const sk::Vector2 d = Autopilot::Dodge(s);
    EXPECT_LT(d.y, -1) << "away from the side it passes";
    s.shots = {{{-6, 5}, {-40, 0}}};  // flying away
    EXPECT_EQ(Autopilot::Dodge(s), sk::Vector2(0));
    s.shots = {{{-30, 5}, {40, 0}}};  // still far off
    EXPECT_EQ(Autopilot::Dodge(s), sk::Vector2(0));
}

TEST(AutopilotChoices, ItFliesRoundALedgeInTheWay) {
    PilotSight s = Open({0, 3});
    s.obstacles = {{{-2, 6}, {2, 7}}};
    const sk::Vector2 w = Autopilot::Waypoint(s, {0, 10});
    EXPECT_TRUE(w.x < -2 || w.x > 2);
    EXPECT_NEAR(w.y, 6 - Autopilot::kObstacleMargin, 1e-4f);
    EXPECT_EQ(Autopilot::Waypoint(s, {8, 3}), sk::Vector2(8, 3)) << "nothing in the way";
    // From the corner reached, on over the top.
    s.position = w;
    const sk::Vector2 next = Autopilot::Waypoint(s, {0, 10});
    EXPECT_NEAR(next.x, w.x, 1e-4f);
    EXPECT_NEAR(next.y, 7 + Autopilot::kObstacleMargin, 1e-4f);
}

TEST(AutopilotChoices, UnderAnArmedOpponentsGunItKeepsMovingAcrossTheLine) {
    sk::World world;
    Autopilot pilot(Autopilot::Plan::Fight, 7);
    PilotSight s = Open({-5, 10});
    s.armed = true;
    s.foes = {{3, 10}};  // the last one: in for the kill
    s.foesArmed = {true};
    s.foesHealth = {100};
    for (int i = 0; i < 20; ++i) {
        s.now = 1 + i * 0.25;
        const sk::Vector2 d = pilot.Fight(s);
        EXPECT_GT(std::abs(d.y), 0.4f) << "across the line of fire, which runs along x";
    }
}

class SeededRound : public game::testing::FighterFixture {
protected:
    void SetUp() override {}
    // The positions of every fighter's pelvis after a few seconds of an autopiloted round.
    std::vector<sk::Vector3> Play(uint64_t seed) {
        world.~World();
        new (&world) sk::World();
        LoadContent();
        world.random().InitState(seed);
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        sk::RenderSystem::Install(world);  // the pilot sees what is drawn
        world.assets().Find<game::IntValue>("Onboarding")->Value = 1;  // a full round of three
        world.scenes().LoadScene(0);
        world.Step(1.0f / 60);
        Autopilot pilot(Autopilot::Plan::Fight, seed);
        host::PilotSeat seat;
        for (int i = 0; i < 6 * 60; ++i) {
            seat.Play(world, pilot);
            world.Step(1.0f / 60);
        }
        EXPECT_NE(pilot.deflection(), sk::Vector2(0)) << "it steers";
        const sk::Joystick* stick = world.FindObjectOfType<sk::Joystick>();
        EXPECT_GT(glm::length(stick->Direction()), 0) << "through the joystick";
        std::vector<sk::Vector3> at;
        for (game::ITarget* t : world.FindObjectsOfType<game::ITarget>()) at.push_back(t->GetMyBodyTarget()->position());
        return at;
    }
};

TEST_F(SeededRound, TheSameSeedPlaysTheSameRound) {
    const auto a = Play(11);
    const auto b = Play(11);
    const auto c = Play(12);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace pilots
