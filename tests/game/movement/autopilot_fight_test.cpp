// The fighting autopilot: what it chooses from what it sees, and a seeded round that repeats.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pilots/autopilot.h"
#include "pilots/pilot_catalog.h"
#include "game/core/value_assets.h"
#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/render/render_system.h"
#include "game/host/pilot_seat.h"
#include "engine/ui/canvas.h"
#include "game/core/contracts.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace pilots {
namespace {

// The choice tests here build by hand what the pilot sees, ask for one decision and check the
// answer, while the seeded round runs a whole pilot in a loaded scene and compares where the
// bodies end up. This helper gives the common start: a pilot somewhere in an arena 26 m wide and
// 28 m high, at time 1. A test then adds only the guns, foes, shots or obstacles of its case, so a
// changed answer comes from what was added.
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
    // At 40 m/s the bullet covers the 6 m to the pilot in 0.15 s and crosses at y = 5.3, above its
    // 5, so the way out is down.
    s.shots = {{{-6, 5.3f}, {40, 0}}};  // will pass 0.3 m above
    const sk::Vector2 d = Autopilot::Dodge(s);
    EXPECT_LT(d.y, -1) << "away from the side it passes";
    s.shots = {{{-6, 5}, {-40, 0}}};  // flying away
    EXPECT_EQ(Autopilot::Dodge(s), sk::Vector2(0));
    // The line is a direct hit, but 30 m at 40 m/s is still 0.75 s away, and the answer is exactly
    // zero, not just small.
    s.shots = {{{-30, 5}, {40, 0}}};  // still far off
    EXPECT_EQ(Autopilot::Dodge(s), sk::Vector2(0));
}

TEST(AutopilotChoices, ItFliesRoundALedgeInTheWay) {
    PilotSight s = Open({0, 3});
    s.obstacles = {{{-2, 6}, {2, 7}}};
    const sk::Vector2 w = Autopilot::Waypoint(s, {0, 10});
    // The goal is straight above the middle of the ledge, so both ends are equally good and either
    // side is accepted.
    EXPECT_TRUE(w.x < -2 || w.x > 2);
    EXPECT_NEAR(w.y, 6 - Autopilot::kObstacleMargin, 1e-4f);
    EXPECT_EQ(Autopilot::Waypoint(s, {8, 3}), sk::Vector2(8, 3)) << "nothing in the way";
    // From the corner reached, on over the top.
    s.position = w;
    // The same goal is asked for again from the first corner. The pilot keeps its x and climbs
    // past the ledge, so the route comes from repeated calls and not from a stored path.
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

// The variants for measuring what a skill is worth: each differs from the shipped pilot in the
// one skill it lacks and nowhere else.
TEST(AutopilotVariants, EachLacksItsOneSkill) {
    sk::World world;
    ScreenHand hand;
    const auto skillsOf = [&](const char* name) {
        const std::unique_ptr<host::Pilot> pilot = MakePilot(name, 1, hand);
        const auto* autopilot = dynamic_cast<const Autopilot*>(pilot.get());
        EXPECT_NE(autopilot, nullptr) << name;
        return autopilot ? autopilot->skills() : PilotSkills();
    };
    struct Case {
        const char* name;
        bool dodge, cover, position;
    } cases[] = {{"autopilot", true, true, true},
                 {"no-dodge", false, true, true},
                 {"no-cover", true, false, true},
                 {"wander", true, true, false}};
    for (const Case& c : cases) {
        const PilotSkills k = skillsOf(c.name);
        EXPECT_EQ(k.dodge, c.dodge) << c.name;
        EXPECT_EQ(k.cover, c.cover) << c.name;
        EXPECT_EQ(k.position, c.position) << c.name;
    }
    EXPECT_EQ(MakePilot("no-such-pilot", 1, hand), nullptr);
}

TEST(AutopilotVariants, WithoutDodgingABulletComingChangesNothing) {
    sk::World world;
    PilotSkills noDodge;
    noDodge.dodge = false;
    PilotSight s = Open({0, 5});
    s.armed = true;
    Autopilot calm(Autopilot::Plan::Fight, 3, nullptr, noDodge), shot(Autopilot::Plan::Fight, 3, nullptr, noDodge),
        shipped(Autopilot::Plan::Fight, 3);
    const sk::Vector2 before = calm.Fight(s);
    s.shots = {{{-6, 5.3f}, {40, 0}}};  // will pass 0.3 m above
    EXPECT_EQ(shot.Fight(s), before);
    EXPECT_NE(shipped.Fight(s), before) << "the shipped pilot sidesteps it";
}

TEST(AutopilotVariants, WithoutCoverItWaitsInTheOpen) {
    sk::World world;
    PilotSkills noCover;
    noCover.cover = false;
    // Two armed opponents, one of them beside a short wall, the pilot up and away from it.
    PilotSight s = Open({0, 20});
    s.armed = true;
    s.foes = {{-8, 10}, {9, 26}};
    s.foesArmed = {true, true};
    s.foesHealth = {1, 1};
    s.obstacles = {{{-3, 9}, {-2, 11}}};
    // Whether the wall stands between the first opponent and `spot`.
    const auto hidden = [&](sk::Vector2 spot) {
        for (float t = 0; t <= 1; t += 0.01f) {
            const sk::Vector2 p = s.foes[0] + (spot - s.foes[0]) * t;
            if (p.x >= -3 && p.x <= -2 && p.y >= 9 && p.y <= 11) return true;
        }
        return false;
    };
    Autopilot shipped(Autopilot::Plan::Fight, 5), open(Autopilot::Plan::Fight, 5, nullptr, noCover);
    const sk::Vector2 cover = shipped.Cover(s), spot = open.Cover(s);
    EXPECT_TRUE(hidden(cover)) << cover.x << ", " << cover.y;
    EXPECT_FALSE(hidden(spot)) << spot.x << ", " << spot.y;
}

TEST(AutopilotVariants, WanderingArmedItGoesNowhereNearTheFightOnPurpose) {
    sk::World world;
    PilotSkills wander;
    wander.position = false;
    PilotSight s = Open({-5, 10});
    s.armed = true;
    s.foes = {{3, 10}};  // the last one: the shipped pilot goes in for the kill
    s.foesArmed = {true};
    s.foesHealth = {1};
    Autopilot shipped(Autopilot::Plan::Fight, 9), drifting(Autopilot::Plan::Fight, 9, nullptr, wander);
    int near = 0;
    for (int i = 0; i < 40; ++i) {
        s.now = 1 + i * 0.5;
        EXPECT_NEAR(glm::distance(shipped.FightGoal(s), s.foes[0]), Autopilot::kFightDistance, 2.6f);
        near += glm::distance(drifting.FightGoal(s), s.foes[0]) < Autopilot::kFightDistance + 2.6f ? 1 : 0;
    }
    EXPECT_LT(near, 30) << "its goals lie all over the arena";
    // Unarmed, it still fetches the nearest gun.
    s.armed = false;
    s.guns = {{-3, 10}};
    EXPECT_EQ(drifting.FightGoal(s), sk::Vector2(-3, 10));
}

// The positions of every fighter's pelvis after a few seconds of an autopiloted round, in a
// game of its own (its own store too, so nothing of one round carries into the next).
std::vector<sk::Vector3> PlaySeededRound(uint64_t seed) {
    sk::testing::ScratchStore store;
    sk::World world;
    store.AttachTo(world);
    game::testing::StartedBefore(store.prefs());
    host::BootSettings settings;
    settings.seed = seed;
    settings.beforeFirstScene = [](sk::World& w, std::string*) {
        sk::InputSystem::Install(w);
        sk::UiSystem::Install(w);
        sk::RenderSystem::Install(w);  // the pilot sees what is drawn
        w.assets().Find<game::IntValue>("Onboarding")->Value = 1;  // a full round of three
        return true;
    };
    const auto content = game::testing::BootShipped(world, settings);
    if (!content) return {};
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

TEST(SeededRound, TheSameSeedPlaysTheSameRound) {
    const auto a = PlaySeededRound(11);
    const auto b = PlaySeededRound(11);
    const auto c = PlaySeededRound(12);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace pilots
