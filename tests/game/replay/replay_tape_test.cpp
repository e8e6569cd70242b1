// The tape keeps exactly its window of steps, in order, with the events of that window.
#include <gtest/gtest.h>

#include "game/replay/replay_tape.h"

namespace game {
namespace {

// Builds an entry whose x position carries a number chosen by the test, so that a later read shows
// which step's data came back.
TapeEntry At(uint16_t track, float x) {
    TapeEntry e;
    e.track = track;
    e.pose.position = {x, 0, 0};
    return e;
}

TEST(ReplayTape, KeepsOnlyTheLastStepsOfItsWindow) {
    ReplayTape tape;
    // A window of five steps: once step 12 has begun, the oldest one held is 12 - 5 + 1 = 8.
    tape.Reset(5, 4);
    for (uint64_t s = 1; s <= 12; ++s) {
        tape.BeginStep(s);
        tape.Add(At(0, static_cast<float>(s)));
        // Even steps get a second entry, so neighbouring steps differ in size: 8 and 12 hold two,
        // 9 holds one.
        if (s % 2 == 0) tape.Add(At(1, -static_cast<float>(s)));
    }
    EXPECT_EQ(tape.oldestStep(), 8u);
    EXPECT_EQ(tape.newestStep(), 12u);
    struct Case {
        uint64_t step;
        size_t entries;
    };
    // Steps 1 and 7 have left the window and 13 has not begun; asking for them gives an empty
    // result.
    for (const Case c : {Case{7, 0}, Case{8, 2}, Case{9, 1}, Case{12, 2}, Case{13, 0}, Case{1, 0}}) {
        const auto held = tape.At(c.step);
        ASSERT_EQ(held.size(), c.entries) << "step " << c.step;
        if (!held.empty()) {
            EXPECT_EQ(held[0].pose.position.x, static_cast<float>(c.step));
        }
    }
}

TEST(ReplayTape, AStepFullerThanEverBeforeMakesRoomAndKeepsTheOthers) {
    ReplayTape tape;
    tape.Reset(3, 2);
    tape.BeginStep(1);
    tape.Add(At(0, 1));
    tape.BeginStep(2);
    // Nine entries outgrow the room set up by Reset. It grows once, not once per entry, and step
    // 1's entry must survive that.
    for (uint16_t t = 0; t < 9; ++t) tape.Add(At(t, 2));
    EXPECT_EQ(tape.growths(), 1);
    ASSERT_EQ(tape.At(1).size(), 1u);
    EXPECT_EQ(tape.At(1)[0].pose.position.x, 1);
    ASSERT_EQ(tape.At(2).size(), 9u);
    EXPECT_EQ(tape.At(2)[8].track, 8);
}

TEST(ReplayTape, AGapLongerThanTheWindowLeavesNothingOld) {
    ReplayTape tape;
    tape.Reset(4, 2);
    for (uint64_t s = 1; s <= 3; ++s) {
        tape.BeginStep(s);
        tape.Add(At(0, 1));
    }
    // The jump from 3 to 20 passes the whole window of four. The oldest step is then 20 itself,
    // not 17, since 17 to 19 were never begun.
    tape.BeginStep(20);
    EXPECT_EQ(tape.oldestStep(), 20u);
    EXPECT_TRUE(tape.At(3).empty());
    // A short gap keeps the steps still in the window, and the skipped ones hold nothing.
    tape.BeginStep(22);
    EXPECT_EQ(tape.oldestStep(), 20u);
    EXPECT_TRUE(tape.At(21).empty());
}

TEST(ReplayTape, EventsOlderThanTheWindowAreNotListedAndAFullLogDropsTheOldest) {
    ReplayTape tape;
    // The last argument limits the log to four events, apart from the window of three steps.
    tape.Reset(3, 2, 4);
    for (uint64_t s = 1; s <= 6; ++s) {
        tape.BeginStep(s);
        ReplayEvent e;
        e.step = s;
        e.kind = ReplayEventKind::Hit;
        tape.Log(e);
    }
    std::vector<uint64_t> listed;
    tape.ForEachEvent([&](const ReplayEvent& e) { listed.push_back(e.step); });
    EXPECT_EQ(listed, (std::vector<uint64_t>{4, 5, 6}));
    // All five belong to step 6, inside the window, so only the log's limit decides: number 0
    // drops out.
    for (int i = 0; i < 5; ++i) {
        ReplayEvent e;
        e.step = 6;
        e.other = static_cast<int16_t>(i);
        tape.Log(e);
    }
    std::vector<int> others;
    tape.ForEachEvent([&](const ReplayEvent& e) { others.push_back(e.other); });
    EXPECT_EQ(others, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ReplayTape, AClosedTrackIsReusedWithItsRoom) {
    ReplayTape tape;
    tape.Reset(3);
    const uint16_t a = tape.OpenTrack(nullptr);
    // Gives the track some room, so the test can tell reused storage from a new track's.
    tape.track(a).looks.resize(3);
    const uint16_t b = tape.OpenTrack(nullptr);
    tape.CloseTrack(a);
    const uint16_t c = tape.OpenTrack(nullptr);
    EXPECT_EQ(c, a);
    EXPECT_NE(b, a);
    EXPECT_TRUE(tape.track(c).looks.empty());
    EXPECT_GE(tape.track(c).looks.capacity(), 3u);
}

}  // namespace
}  // namespace game
