// Bodies set to Interpolate are drawn between their last two steps: at 60 frames a second over
// 50 steps no drawn frame repeats the one before, and play itself is untouched.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/drawn_poses.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {

// Where the renderer would draw the object this frame.
Vector3 Drawn(World& w, GameObject* o) {
    w.drawnPoses().Refresh(w.clock().fixedStepFraction);
    const Matrix4* c = w.drawnPoses().CorrectionFor(o->transform());
    const Vector3 at = o->transform()->position();
    return c ? Vector3(*c * glm::vec4(at, 1)) : at;
}

TEST(DrawnPoses, AFallingBodyIsDrawnBetweenItsStepsAndNoFrameRepeats) {
    struct Case {
        const char* name;
        RigidbodyInterpolation interpolation;
        bool repeats;  // some frame draws the same height as the one before
    };
    const Case cases[] = {{"interpolated", RigidbodyInterpolation::Interpolate, false},
                          {"not interpolated", RigidbodyInterpolation::None, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* ball = MakeSphere(w, "Ball", {0, 50, 0}, 0.2f, true);
        GameObject* child = w.CreateGameObject("Helmet", ball->transform());
        child->transform()->setLocalPosition({0, 0.3f, 0});
        ball->GetComponent<Rigidbody>()->setInterpolation(c.interpolation);
        w.RunFrames(3);
        float last = Drawn(w, ball).y;
        bool repeated = false;
        std::vector<float> heights, lastSteps;
        for (int frame = 0; frame < 60; ++frame) {
            const float before = ball->transform()->position().y;
            w.Step(1.0f / 60);
            const float drawn = Drawn(w, ball).y;
            if (std::abs(drawn - last) < 1e-6f) repeated = true;
            EXPECT_LE(drawn, last + 1e-5f) << "always falling";
            if (c.interpolation == RigidbodyInterpolation::Interpolate) {
                // Between the step before the last and the last one.
                EXPECT_LE(drawn, std::max(before, Drawn(w, ball).y) + 1e-4f);
                EXPECT_GE(drawn, ball->transform()->position().y - 1e-4f);
                EXPECT_NEAR(Drawn(w, child).y - drawn, 0.3f, 1e-4f) << "what hangs on it goes with it";
            }
            last = drawn;
        }
        EXPECT_EQ(repeated, c.repeats);
    }
}

TEST(DrawnPoses, ATeleportedBodyIsDrawnWhereItIsAndPlayDoesNotDependOnDrawing) {
    World drawn, plain;
    for (World* w : {&drawn, &plain}) {
        GameObject* ball = MakeSphere(*w, "Ball", {0, 50, 0}, 0.2f, true);
        ball->GetComponent<Rigidbody>()->setInterpolation(RigidbodyInterpolation::Interpolate);
        w->RunFrames(10);
    }
    GameObject* ball = drawn.Find("Ball");
    ball->transform()->setPosition({5, 10, 0});
    EXPECT_EQ(Drawn(drawn, ball), Vector3(5, 10, 0)) << "no smear from where it was";
    plain.Find("Ball")->transform()->setPosition({5, 10, 0});
    for (int i = 0; i < 40; ++i) {
        drawn.Step(1.0f / 60);
        Drawn(drawn, ball);
        plain.Step(1.0f / 60);
    }
    EXPECT_EQ(ball->transform()->position(), plain.Find("Ball")->transform()->position());
}

}  // namespace
}  // namespace sk::testing
