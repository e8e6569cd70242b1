// Calendar time: formatting across the whole range the game uses, and the three sources.
#include "engine/services/wall_clock.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(WallClock, FormatsDatesFromTheFirstYearOn) {
    // Times are microseconds from 1970. Minus one must round down to the last second of 1969, not
    // towards zero. 59 days are January's 31 and February's 28 in 2026, which gives 1 March, and
    // 3661 s add 01:01:01.
    const std::pair<WallTime, const char*> cases[] = {
        {kEarliestWallTime, "0001-01-01 00:00:00"},
        {0, "1970-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {kSimulatedEpoch, "2026-01-01 00:00:00"},
        {kSimulatedEpoch + (59 * 86400LL + 3661) * kMicrosPerSecond, "2026-03-01 01:01:01"},
        {951782400LL * kMicrosPerSecond, "2000-02-29 00:00:00"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(FormatWallTime(t), text) << t;
}

TEST(WallClock, SecondsSinceLongAgoNeedMoreThan32Bits) {
    const int64_t s = WholeSecondsBetween(kEarliestWallTime, kSimulatedEpoch);
    // The seconds from year 1 to 1970 plus those from 1970 to 2026: 63902822400, far beyond the
    // 2147483647 of a signed 32-bit number.
    EXPECT_EQ(s, 62135596800LL + 1767225600LL);
    EXPECT_EQ(WholeSecondsBetween(0, 2999999), 2) << "whole seconds, rounded down";
}

TEST(WallClock, SimulatedTimeFollowsTheWorldsClockAndManualTimeIsSetByHand) {
    World world;
    WallClock* clock = WallClock::Install(world, WallClock::Source::Simulated);
    EXPECT_EQ(&WallClock::Of(world), clock);
    EXPECT_EQ(clock->Now(), kSimulatedEpoch);
    // Half-second steps are exact in binary, so the sum is exactly two seconds.
    world.RunSeconds(2.0f, 0.5f);
    EXPECT_EQ(clock->Now(), kSimulatedEpoch + 2 * kMicrosPerSecond);

    WallClock::Install(world, WallClock::Source::Manual);
    // The pointer from the first Install is still used here, so installing again must keep the
    // same object.
    clock->Set(kSimulatedEpoch);
    clock->AdvanceSeconds(30);
    EXPECT_EQ(WholeSecondsBetween(kSimulatedEpoch, clock->Now()), 30);

    World other;
    EXPECT_EQ(WallClock::Of(other).source(), WallClock::Source::System);
    EXPECT_GT(WallClock::Of(other).Now(), kSimulatedEpoch);
}

}  // namespace
}  // namespace sk
