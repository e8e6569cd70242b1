/*
 * Supplies the current time from the system clock, the simulated clock or a hand-set value, and
 * formats such times as UTC text. Of installs a world's clock on first use, and Install switches
 * the source of one that is already there. Formatting splits microseconds into days and seconds of
 * the day, then turns the days into a date.
 */
#include "engine/services/wall_clock.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/services/enum_text.h"

namespace sk {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), valid far beyond both ends
// the game uses.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 0000-03-01, so years start in March and the leap day falls last. For z = 0
    // this gives era 4, yoe 369, doy 306 and mp 10, which is 1 January, and the last step lifts
    // 1969 to 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

// Plain division rounds toward zero; this rounds down, so -1 microsecond falls in second -1 and
// prints as 1969-12-31 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string FormatWallTime(WallTime t) {
    const int64_t seconds = floorDiv(t, kMicrosPerSecond);
    const int64_t days = floorDiv(seconds, 86400);
    const int64_t rest = seconds - days * 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, rest / 3600, rest / 60 % 60, rest % 60);
}

int64_t WholeSecondsBetween(WallTime from, WallTime to) { return (to - from) / kMicrosPerSecond; }

WallClock& WallClock::Of(World& world) {
    if (auto* clock = world.GetSystem<WallClock>()) return *clock;
    return *Install(world, Source::System);
}

WallClock* WallClock::Install(World& world, Source source) {
    if (auto* clock = world.GetSystem<WallClock>()) {
        // Only the source changes; a manual time set earlier stays.
        clock->source_ = source;
        return clock;
    }
    return world.AddSystem(std::make_unique<WallClock>(world, source));
}

WallTime WallClock::Now() const {
    switch (source_) {
        case Source::System:
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        case Source::Simulated:
            return kSimulatedEpoch + static_cast<WallTime>(world_.clock().realtimeSinceStartup * kMicrosPerSecond);
        case Source::Manual:
            return manual_;
    }
    return manual_;
}

SystemOrder WallClock::order() const { return kServicesOrder; }

}  // namespace sk
