// A fighting pilot wedged between a pillar and a crate, under a ledge, on its way to a gun: it
// wiggles out to a clear spot instead of pushing at the wall for the rest of the round.
#include <gtest/gtest.h>

#include <cmath>

#include "pilots/autopilot.h"
#include "engine/core/world.h"

namespace pilots {
namespace {

PilotSight Wedged() {
    PilotSight s;
    s.position = {-7.3f, 1.4f};
    s.arena = {{-12, 1}, {12, 29}};
    s.guns = {{-1.5f, 0.9f}};
    s.obstacles = {{{-7, 0}, {-5, 12}}, {{-8, 12}, {-4, 12.8f}}, {{-8.8f, 0}, {-7.6f, 1.2f}}};
    return s;
}

bool InsideAny(const PilotSight& s, sk::Vector2 p) {
    for (const PilotSight::Box& b : s.obstacles)
        if (p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y) return true;
    return false;
}

TEST(Unstick, APilotThatDoesNotMoveTowardsItsGoalFliesToAClearSpotForAMoment) {
    sk::World world;
    Autopilot pilot(Autopilot::Plan::Fight, 3);
    PilotSight s = Wedged();
    sk::Vector2 escape(NAN);
    double at = 0;
    for (int i = 0; i < 5 * 60 && std::isnan(escape.x); ++i) {
        s.now = 1 + i / 60.0;
        pilot.Fight(s);
        escape = pilot.Unstick(s);
        at = s.now;
    }
    ASSERT_FALSE(std::isnan(escape.x)) << "never noticed it was stuck";
    EXPECT_GE(at - 1, Autopilot::kStuckSeconds - 0.05);
    EXPECT_EQ(pilot.escapes(), 1);
    EXPECT_GT(glm::distance(escape, s.position), 2.0f);
    EXPECT_FALSE(InsideAny(s, escape));
    // The escape lasts a moment, then the goal is tried again.
    s.now = at + 0.5;
    EXPECT_EQ(pilot.Unstick(s), escape);
    s.now = at + 2;
    EXPECT_TRUE(std::isnan(pilot.Unstick(s).x));
}

TEST(Unstick, APilotOnItsWayIsLeftAlone) {
    sk::World world;
    Autopilot pilot(Autopilot::Plan::Fight, 3);
    PilotSight s = Wedged();
    s.obstacles.clear();
    for (int i = 0; i < 6 * 60; ++i) {
        s.now = 1 + i / 60.0;
        s.position.x = -7.3f + i * 0.02f;  // 1.2 m/s towards the gun
        pilot.Fight(s);
    }
    EXPECT_EQ(pilot.escapes(), 0);
}

}  // namespace
}  // namespace pilots
