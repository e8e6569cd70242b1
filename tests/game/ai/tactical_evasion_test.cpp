// Evasion spots beside the obstacles, away from the reference point, and the look-up again
// after an obstacle is destroyed.
#include "game/ai/tactical_evasion_positions_calculator.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {
namespace {

// The tag doubles as the object's name, which is enough because the tests keep the returned
// pointer instead of searching by name.
sk::GameObject* Tagged(sk::World& world, const char* tag, sk::Vector3 at) {
    sk::GameObject* o = world.CreateGameObject(tag);
    o->setTag(tag);
    o->transform()->setPosition(at);
    return o;
}

// Compares each component within 1e-4, since spots built from normalised directions carry rounding
// error.
void ExpectNear(sk::Vector3 a, sk::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TacticalEvasion, SpotsLieSixUnitsFromEachObstacle) {
    struct Case {
        const char* name;
        sk::Vector3 reference, obstacle, spot;
    };
    // Components of a six-unit step along a diagonal: 6 / sqrt(2) is about 4.243, so the last spot
    // is near (-4.243, 14.243).
    const float r = 6 / std::sqrt(2.0f);
    // The expected spots fit a step of 6 along the normalised difference between the two
    // directions seen from the world origin, not between the two positions. At right angles that
    // is (0, 1) - (1, 0) = (-1, 1), giving (-r, r) from the obstacle. With reference (0, 3) and
    // obstacle (0, 9) both directions are (0, 1), so the difference is zero and the spot is the
    // obstacle's centre instead of (0, 15).
    const Case cases[] = {
        {"reference at the origin: straight away from it", {0, 0, 0}, {0, 10, 0}, {0, 16, 0}},
        {"obstacle at the origin: away from the reference", {5, 0, 0}, {0, 0, 0}, {-6, 0, 0}},
        {"same direction: the obstacle's own centre", {0, 3, 0}, {0, 9, 0}, {0, 9, 0}},
        {"at right angles", {10, 0, 0}, {0, 10, 0}, {-r, 10 + r, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        Tagged(world, "TacticalPoint", c.reference);
        Tagged(world, "Obstacles", c.obstacle);
        auto* calc = world.CreateGameObject("Opponent")->AddComponent<TacticalEvasionPositionsCalculator>();
        world.RunFrames(1);
        ASSERT_EQ(calc->tacticalEvasionPositions.size(), 1u);
        ExpectNear(calc->tacticalEvasionPositions[0], c.spot);
        // With a single spot in the list the draw has only one possible result, so it can be
        // compared exactly.
        ExpectNear(calc->GetTacticalPoint(), c.spot);
    }
}

// Each pass supplies only one of the two ingredients. An empty list makes the draw return the zero
// vector, which a caller cannot tell from a spot at the origin.
TEST(TacticalEvasion, NoObstaclesOrNoReferenceMeansNoSpots) {
    for (bool reference : {false, true}) {
        sk::World world;
        if (reference) Tagged(world, "TacticalPoint", {1, 1, 0});
        else Tagged(world, "Obstacles", {4, 4, 0});
        auto* calc = world.CreateGameObject("Opponent")->AddComponent<TacticalEvasionPositionsCalculator>();
        world.RunFrames(2);
        EXPECT_TRUE(calc->tacticalEvasionPositions.empty());
        EXPECT_EQ(calc->GetTacticalPoint(), sk::Vector3(0));
    }
}

TEST(TacticalEvasion, ADestroyedObstacleIsSkippedAndLookedUpAgainLater) {
    sk::World world;
    Tagged(world, "TacticalPoint", {0, 0, 0});
    sk::GameObject* first = Tagged(world, "Obstacles", {0, 10, 0});
    Tagged(world, "Obstacles", {10, 0, 0});
    auto* calc = world.CreateGameObject("Opponent")->AddComponent<TacticalEvasionPositionsCalculator>();
    world.RunFrames(1);
    ASSERT_EQ(calc->tacticalEvasionPositions.size(), 2u);
    calc->OnObstacleDestrioyed();
    // The event comes 0.1 s before the object goes. At 0.15 s the list has already lost the spot,
    // although the delayed look-up has not run yet.
    world.Destroy(first, 0.1f);
    world.RunSeconds(0.15f);
    EXPECT_EQ(calc->tacticalEvasionPositions.size(), 1u);
    // An obstacle added later is found by the look-up 0.3 s after the event.
    Tagged(world, "Obstacles", {-10, 0, 0});
    world.RunSeconds(0.1f);
    // This is 0.25 s after the event, so the new obstacle is still unknown; the next check, at
    // 0.35 s, falls after the look-up.
    EXPECT_EQ(calc->tacticalEvasionPositions.size(), 1u);
    world.RunSeconds(0.1f);
    EXPECT_EQ(calc->tacticalEvasionPositions.size(), 2u);
}

// Only spots within reach of the given point are drawn; none within reach gives zero.
TEST(TacticalEvasion, ASpotNearAPointIsDrawnOnlyFromThoseWithinReach) {
    sk::World world;
    Tagged(world, "TacticalPoint", {0, 0, 0});
    Tagged(world, "Obstacles", {0, 10, 0});   // spot (0, 16)
    Tagged(world, "Obstacles", {-10, 0, 0});  // spot (-16, 0)
    auto* calc = world.CreateGameObject("Opponent")->AddComponent<TacticalEvasionPositionsCalculator>();
    world.RunFrames(1);
    ASSERT_EQ(calc->tacticalEvasionPositions.size(), 2u);
    // From (0, 14) the spots are 2 and about 21.3 units away, so a reach of 5 admits only the
    // first. Repeating the draw makes a wrong pick from the full list unlikely to slip through.
    for (int i = 0; i < 20; ++i) ExpectNear(calc->GetTacticalPointNear({0, 14, 0}, 5), {0, 16, 0});
    EXPECT_EQ(calc->GetTacticalPointNear({10, -10, 0}, 5), sk::Vector3(0));
}

}  // namespace
}  // namespace game
