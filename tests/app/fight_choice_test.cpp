// What the fighting pilot goes for: a gun that never comes to hand is left for another, and
// opponents without a gun are gone in on rather than hidden from.
#include <gtest/gtest.h>

#include "pilots/autopilot.h"
#include "engine/core/world.h"

namespace pilots {
namespace {

// The pilot arrives wherever it aims for at once: only its choices are under test.
TEST(FightChoice, AGunThatNeverComesToHandIsLeftForAnother) {
    sk::World world;
    Autopilot pilot(Autopilot::Plan::Fight, 5);
    PilotSight s;
    s.arena = {{-12, 1}, {12, 29}};
    const sk::Vector2 walledIn{-1.5f, 1.2f}, other{9, 1.5f};
    s.guns = {walledIn, other};
    s.foes = {{0, 20}};
    s.foesArmed = {false};
    s.foesHealth = {300};
    s.position = {-4, 2};
    bool tookTheOther = false, triedTheWalledIn = false;
    for (int i = 0; i < 30 * 60 && !tookTheOther; ++i) {
        s.now = 1 + i / 60.0;
        pilot.Fight(s);
        triedTheWalledIn = triedTheWalledIn || pilot.goal() == walledIn;
        tookTheOther = pilot.goal() == other;
        // It gets as near the walled-in gun as the pillar lets it, never into the hand.
        s.position = pilot.goal() == walledIn ? walledIn + sk::Vector2(-0.8f, 0) : pilot.goal();
    }
    EXPECT_TRUE(triedTheWalledIn) << "the nearer gun is tried first";
    EXPECT_TRUE(tookTheOther) << "still reaching for the walled-in gun";
}

TEST(FightChoice, AnArmedPilotGoesInOnOpponentsWithoutGunsHoweverStrong) {
    struct Case {
        std::vector<bool> armed;
        bool goesIn;
    } cases[] = {{{false, false}, true}, {{false, true}, false}};
    for (const Case& c : cases) {
        sk::World world;
        Autopilot pilot(Autopilot::Plan::Fight, 5);
        PilotSight s;
        s.arena = {{-12, 1}, {12, 29}};
        s.armed = true;
        s.position = {10, 24};
        s.foes = {{-2, 1.5f}, {-3, 3}};
        s.foesArmed = c.armed;
        s.foesHealth = {600, 600};
        float nearest = 1e9f;
        for (int i = 0; i < 3 * 60; ++i) {
            s.now = 1 + i / 60.0;
            pilot.Fight(s);
            s.position += (pilot.goal() - s.position) * 0.05f;
        }
        for (const sk::Vector2 f : s.foes) nearest = std::min(nearest, glm::distance(f, s.position));
        SCOPED_TRACE(c.armed[1] ? "one armed" : "none armed");
        if (c.goesIn) EXPECT_LT(nearest, Autopilot::kFightDistance + 3);
        else EXPECT_GT(nearest, Autopilot::kFightDistance + 3);
    }
}

}  // namespace
}  // namespace pilots
