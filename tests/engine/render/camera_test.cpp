/*
 * Checks how a camera maps world points to screen pixels and back. The fixture gives its world a
 * 200 by 100 screen and a 90 degree camera, so the aspect is 2 and a point dead ahead lands on
 * (100, 50). The tests then move the camera, reparent it or change its settings, and compare
 * results with pixels worked out by hand. Screen y grows upward, and the third component is the
 * distance along the view, in world units.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace sk {
namespace {

class CameraPoints : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        RenderSystem::Install(world)->setScreenSize(200, 100);
        camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
        camera->fieldOfView = 90;
    }
    World world;
    Camera* camera = nullptr;
};

void expectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(CameraPoints, PerspectiveProjectsKnownPoints) {
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    // 90 degrees vertical: at distance 10 the view is 20 high and 40 wide.
    expectNear(camera->WorldToScreenPoint({0, 0, 10}), {100, 50, 10});
    expectNear(camera->WorldToScreenPoint({0, 10, 10}), {100, 100, 10});
    expectNear(camera->WorldToScreenPoint({-20, -10, 10}), {0, 0, 10});
    // At distance 20 the view is 40 high and 80 wide, so x = 100 + 100 * 10 / 40 = 125 and y = 50
    // + 50 * 5 / 20 = 62.5.
    expectNear(camera->WorldToScreenPoint({10, 5, 20}), {125, 62.5f, 20});
}

TEST_F(CameraPoints, FollowsTheCameraPlacement) {
    camera->transform()->setPosition({1, 2, 3});
    camera->transform()->setEulerAngles({0, 90, 0});  // now looking along +X
    const Transform* t = camera->transform();
    expectNear(t->forward(), {1, 0, 0});
    expectNear(camera->WorldToScreenPoint(t->position() + t->forward() * 5.0f), {100, 50, 5});
    // Right on screen is the camera's right axis.
    expectNear(camera->WorldToScreenPoint(t->position() + t->forward() * 5.0f + t->right() * 10.0f), {200, 50, 5});
}

TEST_F(CameraPoints, ScreenToWorldInvertsWorldToScreen) {
    camera->transform()->setPosition({0, 5, -12});
    camera->transform()->setEulerAngles({20, -30, 0});
    // The way back is unique only because the projected point keeps its distance in z; the pixel
    // alone would name a whole ray.
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{3, -2, 4}, Vector3{-6, 8, 1}})
        expectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
}

TEST_F(CameraPoints, OrthographicIsLinear) {
    camera->orthographic = true;
    // The size is half the view's height: 10 units high and, at aspect 2, 20 wide. So y = 5 is the
    // top edge and x = 10 the right edge, at distance 7 as at 70.
    camera->orthographicSize = 5;
    expectNear(camera->WorldToScreenPoint({0, 5, 7}), {100, 100, 7});
    expectNear(camera->WorldToScreenPoint({10, -5, 70}), {200, 0, 70});
    expectNear(camera->ViewportToWorldPoint({0.5f, 1, 3}), {0, 5, 3});
}

// The view and projection are kept between calls: each change must still reach the next point.
TEST_F(CameraPoints, APointProjectedAgainSeesEveryChangeSinceTheLast) {
    const Vector3 p{4, 2, 10};
    // At distance 10 the view reaches 20 to the side and 10 up: 100 + 100 * 4 / 20 = 120 and 50 +
    // 50 * 2 / 10 = 60.
    expectNear(camera->WorldToScreenPoint(p), {120, 60, 10});
    camera->transform()->setPosition({4, 2, 0});  // moved: the point is now dead ahead
    expectNear(camera->WorldToScreenPoint(p), {100, 50, 10});
    Transform* rig = world.CreateGameObject("Rig")->transform();
    camera->transform()->SetParent(rig);
    // Only the rig is touched here. The camera drops from y = 2 to y = 0, which leaves the point 2
    // above its axis.
    rig->setPosition({0, -2, 0});  // moved through its parent
    expectNear(camera->WorldToScreenPoint(p), {100, 60, 10});
    camera->fieldOfView = 60;  // a setting
    const float halfHeight = std::tan(glm::radians(30.0f)) * 10;
    expectNear(camera->WorldToScreenPoint(p), {100, 50 + 50 * 2 / halfHeight, 10});
    RenderSystem::Find(world)->setScreenSize(100, 100);  // the screen's shape
    // On a square screen the half width equals the half height, so the shifted point sits on the
    // right edge, x = 100. A kept aspect of 2 would put it at 75.
    expectNear(camera->WorldToScreenPoint(p + Vector3(halfHeight, 0, 0)), {100, 50 + 50 * 2 / halfHeight, 10});
}

TEST_F(CameraPoints, RenderTargetSetsTheAspect) {
    RenderTexture target(64, 128);
    camera->targetTexture = &target;
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5f);
    // An aspect set by hand wins over the target's 64 / 128, while the pixel size still comes from
    // the target.
    camera->setAspect(1);
    EXPECT_FLOAT_EQ(camera->aspect(), 1);
    EXPECT_EQ(camera->pixelWidth(), 64);
}

}  // namespace
}  // namespace sk
