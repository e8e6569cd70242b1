/*
 * Drives a Joystick with touches, keys and a gamepad stick, and checks its deflection, its handle
 * and background, and its events. The fixture nests the handle in the background and the
 * background in a zone that carries the component. Input fed to the InputSystem takes effect in
 * world.Step, after which the tests read the stick. For a touch, the deflection is the offset from
 * the background's centre divided by its radius, limited to 1 and shaped by the dead zone, the
 * chosen axes and snapping.
 */
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

// At scale 1 (1080 x 1920): a joystick zone in the lower half, its background a 400-unit
// circle centred at (540, 480) on screen, so a radius is 200 pixels.
class JoystickTest : public testing::UiFixture {
protected:
    void SetUp() override {
        makeCanvas(1080, 1920, 0);
        input = InputSystem::Install(world);
        RectTransform* zone = element("Zone", nullptr, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Fully transparent, yet it still takes touches: in the floating test the finger lands on
        // it while the background is hidden.
        image(zone, {1, 1, 1, 0});
        bg = element("Background", zone, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        handle = element("Handle", bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        stick = zone->gameObject()->AddComponent<Joystick>();
        stick->background = bg;
        stick->handle = handle;
        // Each event records the deflection as read inside the callback, which shows whether the
        // stick had updated before it notified.
        downs = stick->ONPointerDownEvent.Add([this] { events.push_back("down " + std::to_string(stick->Horizontal())); });
        ups = stick->ONPointerUPEvent.Add([this] { events.push_back("up " + std::to_string(stick->Horizontal())); });
        world.Step(1.0f / 60);
    }
    // Steps one frame, so the touch has been handled on return. The finger is number 1, and later
    // moves and ups must use the same number.
    void touch(Vector2 at) {
        input->FeedPointerDown(1, at);
        world.Step(1.0f / 60);
    }
    InputSystem* input = nullptr;
    RectTransform *bg = nullptr, *handle = nullptr;
    Joystick* stick = nullptr;
    std::vector<std::string> events;
    Connection downs, ups;
};

struct DeflectionCase {
    float deadZone;
    bool snapX, snapY;
    AxisOptions axes;
    Vector2 offset;  // pixels from the centre
    Vector2 expected;
};

// Each case gets its own world and stick from SetUp, so settings do not carry over.
class Deflection : public JoystickTest, public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(Deflection, DeadZoneAxesAndSnapping) {
    const DeflectionCase& c = GetParam();
    // The settings come before the touch because the deflection is worked out when the touch is
    // handled.
    stick->deadZone = c.deadZone;
    stick->snapX = c.snapX;
    stick->snapY = c.snapY;
    stick->axisOptions = c.axes;
    touch(Vector2(540, 480) + c.offset);
    EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
}

// With a dead zone of 0.3, (50, 20) gives (0.25, 0.1), whose length of about 0.27 is inside it.
// (80, -60) has length 0.5 and passes through unscaled as (0.4, -0.3). With snapX alone, (30, 40)
// snaps x from 0.15 to 1 but leaves y at 40 / 200 = 0.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Deflection,
    ::testing::Values(DeflectionCase{0, false, false, AxisOptions::Both, {100, 0}, {0.5f, 0}},
                      DeflectionCase{0, false, false, AxisOptions::Both, {500, 0}, {1, 0}},    // clamped to 1
                      DeflectionCase{0.3f, false, false, AxisOptions::Both, {50, 20}, {0, 0}},  // in the dead zone
                      DeflectionCase{0.3f, false, false, AxisOptions::Both, {80, -60}, {0.4f, -0.3f}},
                      DeflectionCase{0, false, false, AxisOptions::Horizontal, {100, 150}, {0.5f, 0}},
                      DeflectionCase{0, false, false, AxisOptions::Vertical, {100, 150}, {0, 0.75f}},
                      // Snapping: near an axis the other reads 0; on a diagonal both read full.
                      DeflectionCase{0, true, true, AxisOptions::Both, {100, 10}, {1, 0}},
                      DeflectionCase{0, true, true, AxisOptions::Both, {-70, 70}, {-1, 1}},
                      DeflectionCase{0, true, true, AxisOptions::Both, {10, -100}, {0, -1}},
                      DeflectionCase{0, true, false, AxisOptions::Both, {30, 40}, {1, 0.2f}},
                      DeflectionCase{0, true, false, AxisOptions::Horizontal, {-20, 0}, {-1, 0}}));

TEST_F(JoystickTest, PointerNotificationsComeAfterItsOwnHandling) {
    touch({640, 480});
    EXPECT_EQ(world.FindObjectOfType<Joystick>(), stick);
    input->FeedPointerMove(1, {740, 480});
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    // The finger is 740 - 540 = 200 pixels from the centre, a full radius, and the handle sits
    // right under it.
    EXPECT_EQ(handle->anchoredPosition(), Vector2(200, 0));
    input->FeedPointerUp(1, {740, 480});
    world.Step(1.0f / 60);
    // The down event already sees 100 / 200 = 0.5 and the up event already sees 0. The move in
    // between adds no event.
    EXPECT_EQ(events, (std::vector<std::string>{"down 0.500000", "up 0.000000"}));
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
}

TEST_F(JoystickTest, AJoystickHiddenWhileHeldHearsNoMoreOfThatFinger) {
    touch({640, 480});
    stick->setEnabled(false);
    input->FeedPointerMove(1, {740, 480});
    world.Step(1.0f / 60);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0)) << "a drag after hiding must not deflect it again";
    input->FeedPointerUp(1, {740, 480});
    world.Step(1.0f / 60);
    // Lifting the finger raises no "up" event either, as the stick was disabled by then.
    EXPECT_EQ(events, (std::vector<std::string>{"down 0.500000"}));
}

TEST_F(JoystickTest, FloatingBackgroundAppearsUnderTheFinger) {
    stick->joystickType = JoystickType::Floating;
    // Start has to follow the change of type: it leaves a floating background hidden until a
    // touch.
    stick->Start();
    EXPECT_FALSE(bg->gameObject()->activeSelf());
    touch({200, 300});
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_NEAR(bg->transform()->position().x, 200, 1e-3f);
    EXPECT_NEAR(bg->transform()->position().y, 300, 1e-3f);
    // The background is centred on the finger, so the offset is zero although the finger is down.
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    input->FeedPointerUp(1, {200, 300});
    world.Step(1.0f / 60);
    EXPECT_FALSE(bg->gameObject()->activeSelf());
}

TEST_F(JoystickTest, DynamicBackgroundFollowsAFingerPastItsRange) {
    stick->joystickType = JoystickType::Dynamic;
    stick->Start();
    touch({540, 480});
    input->FeedPointerMove(1, {540 + 600, 480});  // three radii out
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    // The finger is at 1140, 600 from the centre, so the background moves by 600 - 200 = 400.
    EXPECT_NEAR(bg->transform()->position().x, 540 + 400, 1e-3f);  // keeps the finger one radius away
}

TEST_F(JoystickTest, KeyboardAndGamepadFeedTheSameOutput) {
    input->FeedKey("D", true);
    input->FeedKey("Up", true);
    world.Step(1.0f / 60);
    // Right and up together have length 1, not 1 on each axis, so each reads about 0.707.
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), 1e-4f);
    ASSERT_EQ(events.size(), 1u);  // a key press counts as touching the joystick
    input->FeedKey("D", false);
    input->FeedKey("Up", false);
    world.Step(1.0f / 60);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    // Two keys released in the same frame end one touch, so they add a single event.
    EXPECT_EQ(events.size(), 2u);

    input->FeedGamepadStick({0.1f, 0.05f});  // inside the pad's dead zone
    world.Step(1.0f / 60);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    input->FeedGamepadStick({-0.6f, 0});
    world.Step(1.0f / 60);
    // Beyond the pad's dead zone the value comes through unchanged, with nothing subtracted for
    // the zone.
    EXPECT_FLOAT_EQ(stick->Horizontal(), -0.6f);
}

}  // namespace
}  // namespace sk
