// The opponent's trigger finger: fires along its forward axis at the first fighter in line,
// once per interval; a wall in the mask blocks it; itself never counts.
#include "game/ai/ai_player_detection_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "tests/game/ai/ai_fixture.h"

namespace game::testing {
namespace {

struct Shooter {
    StandIn fighter;
    AIPlayerDetectionHandler* sight;
    int shots = 0;
    sk::Connection onShot;
};

// Looks along +x from a child of the fighter's body.
void MakeShooter(sk::World& world, Shooter& s) {
    s.fighter = MakeStandIn(world, "Opponent", {0, 0, 0});
    sk::GameObject* eye = world.CreateGameObject("Sight", s.fighter.body->transform());
    eye->transform()->setLocalPosition({0, 0, 0});
    eye->transform()->setRotation(sk::LookRotation({1, 0, 0}));
    s.sight = eye->AddComponent<AIPlayerDetectionHandler>();
    s.sight->minfirerate = 0.5f;
    s.onShot = s.fighter.input->OnInputUpAction.Add([&s] { ++s.shots; });
}

TEST(AIPlayerDetectionHandler, FiresAtAFighterInLineOncePerInterval) {
    sk::World world;
    Shooter s;
    MakeShooter(world, s);
    MakeStandIn(world, "Player", {6, 0, 0});
    world.RunSeconds(1.1f);
    EXPECT_EQ(s.shots, 3);  // at the first step, then after each 0.5 s
    EXPECT_FLOAT_EQ(s.sight->firerate, 0.5f);
}

// A held gun sets the interval between shots, stretched by the bot's scale.
TEST(AIPlayerDetectionHandler, AGunsIntervalIsStretchedByTheBotsScale) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        sk::World world;
        Shooter s;
        MakeShooter(world, s);
        s.sight->fireIntervalScale = scale;
        MakeStandIn(world, "Player", {6, 0, 0});
        world.RunFrames(1);  // started; the gun is picked up now
        s.sight->SetFirerate(0.25f);
        EXPECT_FLOAT_EQ(s.sight->firerate, 0.25f * scale);
        std::vector<float> at;
        sk::Connection times = s.fighter.input->OnInputUpAction.Add([&at] { at.push_back(sk::Time::time()); });
        world.RunSeconds(2.1f);
        ASSERT_GE(at.size(), 4u);
        // The first shot still waited out the interval before the gun.
        for (size_t k = 2; k < at.size(); ++k) EXPECT_NEAR(at[k] - at[k - 1], 0.25f * scale, 0.02f);
    }
}

TEST(AIPlayerDetectionHandler, NothingInLineNoShot) {
    struct Case {
        const char* name;
        bool wall;
        bool wallInMask;
        sk::Vector3 fighterAt;
        int shots;
    };
    const Case cases[] = {
        {"fighter off the line", false, false, {0, 5, 0}, 0},
        {"fighter behind the shooter", false, false, {-6, 0, 0}, 0},
        {"wall in the mask blocks", true, true, {6, 0, 0}, 0},
        {"wall outside the mask does not", true, false, {6, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World world;
        Shooter s;
        MakeShooter(world, s);
        s.sight->minfirerate = 10;
        MakeStandIn(world, "Player", c.fighterAt);
        if (c.wall) {
            sk::GameObject* wall = world.CreateGameObject("Wall");
            wall->setLayer(12);
            wall->transform()->setPosition({3, 0, 0});
            wall->AddComponent<sk::BoxCollider>()->setSize({0.5f, 4, 4});
            s.sight->playerLayer = c.wallInMask ? sk::LayerMask::Everything() : sk::LayerMask{~(1u << 12)};
        }
        world.RunSeconds(0.3f);
        EXPECT_EQ(s.shots, c.shots);
    }
}

}  // namespace
}  // namespace game::testing
