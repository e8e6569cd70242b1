/*
 * Checks that a camera following a weighted group of transforms keeps the members inside a
 * portrait view with a margin around them. Each test starts from a fresh world holding two
 * members, stepped once so that the follower knows its group. A test then changes the members or
 * the camera and either calls Snap, which puts the camera at its goal at once, or runs frames to
 * see the damped approach. Results are read back as viewport points, camera positions or the
 * orthographic size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/render_system.h"

namespace sk {
namespace {

class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // Width over height is 0.5625, so members spread along x run out of width long before
        // height.
        RenderSystem::Install(world)->setScreenSize(540, 960);
        group = world.CreateGameObject("Group")->AddComponent<CameraTargetGroup>();
        camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
        follower = camera->gameObject()->AddComponent<CameraGroupFollower>();
        follower->margin = 2;
        a = world.CreateGameObject("A")->transform();
        b = world.CreateGameObject("B")->transform();
        a->setPosition({-10, 0, 0});
        b->setPosition({10, 4, 0});
        group->AddMember(a, 1, 1);
        group->AddMember(b, 1, 1);
        world.Step(1.0f / 60);  // the follower finds the group
    }
    // True when the point's sphere, widened by the margin, is inside the view.
    bool framed(const Vector3& p, float radius) {
        for (Vector3 d : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -1, 0}}) {
            // Slightly less than the full margin leaves slack for rounding at the edge: radius 1
            // tests points 2.98 away where the framing leaves 3, and radius 2 tests 3.98, which
            // must fall outside.
            const Vector3 v = camera->WorldToViewportPoint(p + d * (radius + follower->margin * 0.99f));
            if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z <= 0) return false;
        }
        return true;
    }
    World world;
    CameraTargetGroup* group = nullptr;
    Camera* camera = nullptr;
    CameraGroupFollower* follower = nullptr;
    Transform *a = nullptr, *b = nullptr;
};

TEST_F(CameraRig, FramesEveryMemberWithTheMargin) {
    follower->Snap();
    EXPECT_TRUE(framed(a->position(), 1));
    EXPECT_TRUE(framed(b->position(), 1));
    EXPECT_NEAR(camera->transform()->position().x, 0, 1e-4f);
    EXPECT_NEAR(camera->transform()->position().y, 2, 1e-4f);
    // Tight on the wide axis: the portrait view's width is what limits.
    EXPECT_FALSE(framed(a->position(), 2));
}

TEST_F(CameraRig, FollowsMovesWithDamping) {
    follower->Snap();
    const Vector3 before = camera->transform()->position();
    b->setPosition({20, 4, 0});
    world.Step(1.0f / 60);
    const Vector3 oneFrame = camera->transform()->position();
    EXPECT_GT(oneFrame.x, before.x);
    Vector3 goal;
    float zoom;
    ASSERT_TRUE(follower->Goal(goal, zoom));
    // Members at x -10 and 20 have their middle at 5, so after one frame the camera must still be
    // short of 2.5.
    EXPECT_LT(oneFrame.x, goal.x * 0.5f);  // not there at once
    world.RunSeconds(3);
    EXPECT_TRUE(framed(a->position(), 1));
    EXPECT_TRUE(framed(b->position(), 1));
}

TEST_F(CameraRig, RemovedAndDestroyedMembersLeaveTheFraming) {
    group->RemoveMember(a);
    EXPECT_EQ(group->FindMember(a), -1);
    follower->Snap();
    EXPECT_NEAR(camera->transform()->position().x, 10, 1e-4f);
    world.Destroy(b->gameObject());
    world.Step(1.0f / 60);
    EXPECT_TRUE(group->IsEmpty());
    // With no member left there is no goal, and the camera must hold its place rather than drift
    // to the origin.
    const Vector3 still = camera->transform()->position();
    world.RunFrames(10);
    EXPECT_EQ(camera->transform()->position(), still);
}

// A screen laid over the upper part of the view leaves a band free: the heaviest member is
// framed inside it, wherever the group stands, until the area is freed again.
TEST_F(CameraRig, TheHeaviestMemberIsKeptInItsAreaOfTheViewUntilItIsFreed) {
    // The weight of 1.5 against b's 1 makes a the member that the lead area applies to.
    group->AddMember(a, 1.5f, 1);
    follower->leadAreaMin = {0.1f, 0.28f};
    follower->leadAreaMax = {0.9f, 0.34f};
    for (const Vector3 place : {Vector3{-10, 0, 0}, Vector3{10, 4, 0}, Vector3{-10, 20, 0}}) {
        a->setPosition(place);
        follower->Snap();
        const Vector3 v = camera->WorldToViewportPoint(a->position());
        EXPECT_GE(v.y, 0.28f - 1e-4f) << place.y;
        EXPECT_LE(v.y, 0.34f + 1e-4f) << place.y;
        EXPECT_GE(v.x, 0.1f - 1e-4f) << place.x;
        EXPECT_LE(v.x, 0.9f + 1e-4f) << place.x;
    }
    follower->FreeLeadArea();
    follower->Snap();
    EXPECT_TRUE(framed(a->position(), 1));
    EXPECT_TRUE(framed(b->position(), 1));
    // The loop left a at y 20 and b at 4, so a now belongs above the middle of the view.
    EXPECT_GT(camera->WorldToViewportPoint(a->position()).y, 0.34f) << "the fight is framed on the whole view";
}

TEST_F(CameraRig, OrthographicZoomsBySize) {
    camera->orthographic = true;
    camera->transform()->setPosition({0, 0, -30});
    follower->Snap();
    // Half the width needed is 10 to the member, plus radius 1 and margin 2, so 13; divided by the
    // aspect 0.5625 that gives a half height of about 23.1.
    EXPECT_NEAR(camera->orthographicSize, 13.0f / (540.0f / 960.0f), 1e-3f);
    EXPECT_TRUE(framed(a->position(), 1));
    EXPECT_NEAR(camera->transform()->position().z, -30, 1e-4f);
}

}  // namespace
}  // namespace sk
