#pragma once
// Calendar time for the few rules that count real seconds (ad pacing, event stamps). A window
// run reads the system clock; headless runs count from a fixed date by the simulated clock, so
// a seeded run repeats; tests set and advance it by hand.
#include <cstdint>
#include <string>

#include "engine/core/world.h"

namespace sk {

// Microseconds since 1970-01-01 00:00:00 UTC.
using WallTime = int64_t;
constexpr WallTime kMicrosPerSecond = 1000000;
// 0001-01-01 00:00:00, the earliest time the game writes: "long ago" for pacing.
constexpr WallTime kEarliestWallTime = -62135596800LL * kMicrosPerSecond;
// 2026-01-01 00:00:00, where simulated runs start.
constexpr WallTime kSimulatedEpoch = 1767225600LL * kMicrosPerSecond;

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string FormatWallTime(WallTime t);
// Whole seconds from `from` to `to`, rounded toward zero, 64-bit.
int64_t WholeSecondsBetween(WallTime from, WallTime to);

class WallClock : public EngineSystem {
public:
    enum class Source { System, Simulated, Manual };

    // The world's clock, installed on first use reading the system clock.
    static WallClock& Of(World& world);
    static WallClock* Install(World& world, Source source);

    WallClock(World& world, Source source) : world_(world), source_(source) {}

    SystemOrder order() const override;
    Source source() const { return source_; }
    WallTime Now() const;

    // Manual clocks only.
    void Set(WallTime t) { manual_ = t; }
    void AdvanceSeconds(double seconds) { manual_ += static_cast<WallTime>(seconds * kMicrosPerSecond); }

private:
    World& world_;
    Source source_;
    WallTime manual_ = kSimulatedEpoch;
};

}  // namespace sk
