/*
 * Feeds scripted pointer and key events to an InputSystem and checks what its callbacks and its
 * polled state report. Feeding alone is not enough: the tests feed first, then call world.Step,
 * and read the results of that frame. The fixture logs downs and ups as text and keeps the deltas
 * of each finger update, so a test can compare a whole sequence at its end.
 */
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

// Screen 540 x 960 with the reference canvas: one reference unit is half a pixel.
class Fingers : public testing::UiFixture {
protected:
    void SetUp() override {
        makeCanvas(540, 960, 0);
        input = InputSystem::Install(world);
        downs = input->OnFingerDown.Add([this](Finger& f) { log.push_back("down " + std::to_string(f.index)); });
        moves = input->OnFingerUpdate.Add([this](Finger& f) {
            // The values are copied during the callback because the finger's deltas change from
            // frame to frame.
            updates.push_back({f.screenDelta(), f.scaledDelta(), f.swipeScreenDelta(), f.swipeScaledDelta()});
        });
        ups = input->OnFingerUp.Add([this](Finger& f) { log.push_back("up " + std::to_string(f.index)); });
    }
    struct Update {
        Vector2 delta, scaled, swipe, swipeScaled;
    };
    InputSystem* input = nullptr;
    Connection downs, moves, ups;
    std::vector<std::string> log;
    std::vector<Update> updates;
};

TEST_F(Fingers, MovementAndSwipeFromAScriptedSequence) {
    input->FeedPointerDown(0, {100, 100});
    world.Step(1.0f / 60);
    input->FeedPointerMove(0, {110, 100});
    input->FeedPointerMove(0, {120, 105});  // several moves in a frame: the last one counts
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);  // held still
    input->FeedPointerUp(0, {90, 125});
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);  // gone

    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "up 0"}));
    ASSERT_EQ(updates.size(), 4u);  // once a frame, the down and up frames included
    EXPECT_EQ(updates[0].delta, Vector2(0, 0));
    // Measured from the last frame's position to the last move fed: (120, 105) - (100, 100).
    EXPECT_EQ(updates[1].delta, Vector2(20, 5));
    // The canvas scale is 0.5, so 20 pixels are 20 / 0.5 = 40 reference units.
    EXPECT_EQ(updates[1].scaled, Vector2(40, 10));
    EXPECT_EQ(updates[2].delta, Vector2(0, 0));
    // A swipe is measured from where the finger went down, so it keeps its value in a frame
    // without movement.
    EXPECT_EQ(updates[2].swipe, Vector2(20, 5));
    // The position given with the up counts as movement: (90, 125) - (120, 105) = (-30, 20), while
    // the swipe from (100, 100) is (-10, 25).
    EXPECT_EQ(updates[3].delta, Vector2(-30, 20));
    EXPECT_EQ(updates[3].swipe, Vector2(-10, 25));
    EXPECT_EQ(updates[3].swipeScaled, Vector2(-20, 50));
}

TEST_F(Fingers, PrimaryPointerStateAcrossTwoFingers) {
    input->FeedPointerDown(5, {10, 10});
    world.Step(1.0f / 60);
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_TRUE(input->pointerPressedThisFrame());
    input->FeedPointerDown(6, {20, 20});
    world.Step(1.0f / 60);
    EXPECT_FALSE(input->pointerPressedThisFrame());  // the primary was already down
    input->FeedPointerUp(5, {10, 10});
    world.Step(1.0f / 60);
    // Finger 6 is still down, so lifting the first finger neither ends the hold nor counts as a
    // release.
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->pointerReleasedThisFrame());
    input->FeedPointerUp(6, {20, 20});
    world.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    world.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(Fingers, UiTakesFingersFirstAndTheGameGetsTheRest) {
    image(element("Panel", nullptr, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}));  // left half
    world.Step(1.0f / 60);
    input->FeedPointerDown(1, {100, 300});  // on the panel
    input->FeedPointerDown(2, {400, 300});
    world.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"down 2"}));
    // By default both fingers are listed; passing false leaves out the one that began on the UI.
    ASSERT_EQ(input->GetFingers().size(), 2u);
    EXPECT_EQ(input->GetFingers(false).size(), 1u);
}

TEST_F(Fingers, UnsubscribedCallbacksAreNotCalled) {
    int calls = 0;
    Connection counting = input->OnFingerUpdate.Add([&](Finger&) { ++calls; });
    input->FeedPointerDown(0, {1, 1});
    world.Step(1.0f / 60);
    counting.Disconnect();
    world.Step(1.0f / 60);
    // The finger is still down in the second step, so a live subscription would have counted 2.
    EXPECT_EQ(calls, 1);
}

TEST_F(Fingers, KeysReadByName) {
    input->FeedKey("S", true);
    world.Step(1.0f / 60);
    // Fed as "S" and read as "s": the case of a key's name does not matter.
    EXPECT_TRUE(Input::GetKeyDown("s"));
    EXPECT_TRUE(Input::GetKey("S"));
    world.Step(1.0f / 60);
    // The key is still held, but its down state lasts for one frame.
    EXPECT_FALSE(Input::GetKeyDown("S"));
    input->FeedKey("S", false);
    world.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyUp("S"));
    EXPECT_FALSE(Input::GetKey("S"));
}

}  // namespace
}  // namespace sk
