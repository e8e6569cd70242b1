// Left alone, the shipped fighter hovers down and settles on the floor, whole and in the plane.
#include "tests/game/movement/fighter_fixture.h"

namespace game::testing {
namespace {

using FighterIdle = FighterFixture;

// Each case drops a new fighter into the same arena. The worst fall speed, joint gap and distance
// off the plane are gathered on every frame, while rest and standing height are judged only at the
// end.
TEST_F(FighterIdle, SettlesOnTheFloorFromAnyHeight) {
    struct Case {
        const char* name;
        sk::Vector3 spawn;
        float seconds;  // long enough to land from there and come to rest
    };
    const Case cases[] = {
        {"standing on the floor", {-5, 0.05f, 0}, 6},
        {"released high up", {5, 18, 0}, 30},
        {"released near a wall", {-12.5f, 9, 0}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::GameObject* f = Spawn(c.spawn);
        ASSERT_NE(f, nullptr);
        float fastestFall = 0, worstGap = 0, worstZ = 0;
        bool inside = true;
        for (int frame = 0; frame < static_cast<int>(c.seconds * 60); ++frame) {
            world.Step(1.0f / 60);
            // Falling is negative y velocity, so the sign is turned; rising never counts, as the
            // maximum starts at 0.
            fastestFall = std::max(fastestFall, -pelvis->velocity().y);
            worstGap = std::max(worstGap, WorstJointGap());
            worstZ = std::max(worstZ, WorstOffPlane());
            inside = inside && AllInsideArena();
        }
        EXPECT_TRUE(inside);
        // At this limit an 18 m drop takes at least 15 s, which is why that case runs for 30.
        EXPECT_LT(fastestFall, 1.2f) << "the hover lets the fighter drift down gently";
        EXPECT_LT(glm::length(pelvis->velocity()), 0.1f) << "settled";
        EXPECT_GT(LowestPoint(), -0.02f) << "no limb sinks into the floor";
        EXPECT_GT(pelvis->position().y, 0.7f) << "stands on its legs";
        EXPECT_LT(worstGap, 0.05f);
        EXPECT_LE(worstZ, 0.01f);
        // The tracked bodies, joints and pelvis still point at this fighter until the next Spawn
        // tracks a new one.
        world.Destroy(f);
        world.Step(1.0f / 60);
    }
}

}  // namespace
}  // namespace game::testing
