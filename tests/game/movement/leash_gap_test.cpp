// The leash places the opponent's pelvis alone; the rest of the ragdoll must come along on its
// joints, with no limb left behind, up to the fastest the leash goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/movement/follow_nav_agent.h"
#include "tests/game/movement/fighter_fixture.h"

namespace game::testing {
namespace {

class LeashGapTest : public FighterFixture {};

TEST_F(LeashGapTest, LimbsStayOnTheirJointsAtTheLeashsTopSpeed) {
    struct Case {
        const char* name;
        sk::Vector3 from, direction;
    };
    // Through the open air of the first arena (the agent's way goes round its blocks): across
    // between the ledges, straight up beside them, and diagonally down past the middle.
    const Case cases[] = {
        {"across", {-11, 10.5f, 0}, {1, 0, 0}},
        {"straight up", {-11.5f, 2, 0}, {0, 1, 0}},
        {"down and across", {-3, 27, 0}, {0.6f, -0.8f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Step(1.0f / 60);
        sk::GameObject* f = Spawn(c.from);
        // As the opponent template leads its fighter (the brain is not needed here).
        auto* leash = pelvis->gameObject()->AddComponent<FollowNavAgent>();
        leash->topSpeed = 9;
        leash->smoothTime = 0.15f;
        sk::Transform* point = world.CreateGameObject("FollowPoint")->transform();
        point->setPosition(c.from);
        leash->SetAgent(point);
        world.RunSeconds(0.5f);
        const float speed = leash->topSpeed;
        float worst = 0;
        for (int frame = 0; frame < 120; ++frame) {
            point->setPosition(point->position() + c.direction * (speed / 60));
            world.Step(1.0f / 60);
            worst = std::max(worst, WorstJointGap());
        }
        EXPECT_LT(worst, 0.07f) << "a limb came off its joint by " << worst << " m";
        EXPECT_GT(glm::length(pelvis->transform()->position() - c.from), speed * 1.5f) << "the leash led it";
        world.Destroy(f);
        world.Destroy(point->gameObject());
    }
}

}  // namespace
}  // namespace game::testing
