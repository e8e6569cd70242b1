// The shipped fighter flown round the first arena by the autopilot's steering.
#include "app/autopilot.h"
#include "engine/core/type_builder.h"
#include "game/movement/joystick_player_example.h"
#include "tests/game/movement/fighter_fixture.h"

namespace game::testing {

// Hands the pilot's deflection to the mover every physics step, as the joystick does.
class PilotStick : public sk::Component {
    SK_OBJECT(PilotStick, sk::Component)
public:
    skyknock::Autopilot* pilot = nullptr;
    JoystickPlayerExample* mover = nullptr;
    sk::Vector2 held{0};  // used instead of the pilot when set
    bool useHeld = false;
    void FixedUpdate() override {
        const sk::Vector3 p = mover->rb->position(), v = mover->rb->velocity();
        sk::Vector2 d = held;
        if (!useHeld) d = pilot->Fly({p.x, p.y}, {v.x, v.y}, world().clock().fixedTime);
        mover->Push(d, sk::Time::fixedDeltaTime());
    }
};
SK_REFLECT(PilotStick) {}

namespace {

// The mover's settings as the game scene gives them to the player's fighter.
constexpr float kSpeed = 40, kTopSpeed = 7;
// A leg of the tour takes at most 3.5 s at these settings; a player waits no longer than this.
constexpr float kLegBound = 5.0f;

class FighterFlight : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        sk::GameObject* f = Spawn({-5, 0.05f, 0});
        ASSERT_NE(f, nullptr);
        f->setTag("Player");
        mover = f->AddComponent<JoystickPlayerExample>();
        mover->rb = pelvis;
        mover->speed = kSpeed;
        mover->topSpeed = kTopSpeed;
        pilot = std::make_unique<skyknock::Autopilot>(world);
        stick = f->AddComponent<PilotStick>();
        stick->pilot = pilot.get();
        stick->mover = mover;
    }
    JoystickPlayerExample* mover = nullptr;
    PilotStick* stick = nullptr;
    std::unique_ptr<skyknock::Autopilot> pilot;
};

TEST_F(FighterFlight, ReachesEveryPointOfTheTourPromptly) {
    const size_t points = pilot->tour().size();
    for (int frame = 0; frame < 60 * 60 && pilot->reached() < static_cast<int>(points); ++frame) world.Step(1.0f / 60);
    EXPECT_EQ(pilot->givenUp(), 0);
    ASSERT_EQ(pilot->legTimes().size(), points);
    for (size_t i = 0; i < points; ++i) EXPECT_LT(pilot->legTimes()[i], kLegBound) << "point " << i;
}

TEST_F(FighterFlight, StaysWholeInThePlaneAndInsideForAMinute) {
    float worstZ = 0, worstGap = 0, fastest = 0;
    bool inside = true;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        world.Step(1.0f / 60);
        worstZ = std::max(worstZ, WorstOffPlane());
        worstGap = std::max(worstGap, WorstJointGap());
        inside = inside && AllInsideArena();
        for (sk::Rigidbody* b : bodies) fastest = std::max(fastest, glm::length(b->velocity()));
    }
    EXPECT_GT(pilot->reached(), 15);
    EXPECT_LE(worstZ, 0.01f);
    EXPECT_LT(worstGap, 0.05f) << "no limb comes off its parent";
    EXPECT_LT(fastest, 20.0f) << "no limb flails or explodes";
    EXPECT_TRUE(inside);
}

TEST_F(FighterFlight, StickUpLiftsSidewaysMovesAndStopPushesNothing) {
    struct Case {
        const char* name;
        sk::Vector3 from;  // the pelvis, in the open, clear of ledges in the direction of travel
        sk::Vector2 stick;
        bool stop;
        sk::Vector2 minMove;  // after two seconds, per axis (a negative bound is an upper bound on the fall)
        sk::Vector2 maxMove;
    };
    const Case cases[] = {
        {"stick up lifts", {-4, 10, 0}, {0, 1}, false, {-0.3f, 4}, {0.3f, 14}},
        {"stick right moves right", {-10, 11, 0}, {1, 0}, false, {4, -2}, {14, 1}},
        {"stick left moves left", {10, 11, 0}, {-1, 0}, false, {-14, -2}, {-4, 1}},
        {"stopped, stick up: it only sinks", {-4, 10, 0}, {0, 1}, true, {-0.3f, -2}, {0.3f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::Transform* root = pelvis->transform()->root();
        root->setPosition(root->position() + (c.from - pelvis->position()));
        for (sk::Rigidbody* b : bodies) b->setVelocity(sk::Vector3(0));
        stick->useHeld = true;
        stick->held = {0, 0};
        mover->stop = false;
        world.RunSeconds(0.5f);
        const sk::Vector3 start = pelvis->position();
        stick->held = c.stick;
        mover->stop = c.stop;
        world.RunSeconds(2.0f);
        const sk::Vector3 moved = pelvis->position() - start;
        EXPECT_GE(moved.x, c.minMove.x);
        EXPECT_LE(moved.x, c.maxMove.x);
        EXPECT_GE(moved.y, c.minMove.y);
        EXPECT_LE(moved.y, c.maxMove.y);
    }
}

}  // namespace
}  // namespace game::testing
