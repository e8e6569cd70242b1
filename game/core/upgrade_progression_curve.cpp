/*
 * Samples a curve into a table of values between startLevel and maxLevel and answers lookups by
 * level from it. A lookup that finds the table empty builds it first through SetLevelPoints, whose
 * int and float versions differ only in how they convert each value. Past the end of the table the
 * float lookup repeats the last entry, while the int lookup can continue in a straight line. A
 * content check reports curves without levels or without keys.
 */
#include "game/core/upgrade_progression_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/asset_store.h"
#include "engine/core/content_checks.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/utility.h"

namespace game {

SK_REFLECT_TEMPLATE((class T), UpgradeProgressionCurve<T>) {
    SK_FIELDS(lvlProgressionCurve, numberOfLevels, maxLevel, startLevel, Level);
    t.runState({"Level"});
    SK_METHODS(SetLevelPoints);
}
SK_REFLECT_INSTANCE(UpgradeProgressionCurve<int32_t>);
SK_REFLECT_INSTANCE(UpgradeProgressionCurve<float>);

SK_REFLECT(UpgradeProgressionCurveInt) {}
SK_REFLECT(UpgradeProgressionCurveFloat) {}

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Truncation toward zero; a blend beyond the 32-bit range is held at its limit.
int32_t truncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // As a float, 2147483647 rounds up to 2147483648, so this catches each value too large for the
    // cast below, which would be undefined behaviour.
    if (v >= 2147483647.0f) return static_cast<int32_t>(kIntMax);
    if (v <= -2147483648.0f) return static_cast<int32_t>(kIntMin);
    return static_cast<int32_t>(v);
}

template <class Curve, class Out>
void buildTable(Curve& c, std::vector<Out>& levels, Out (*convert)(float)) {
    // A negative count is treated as 0 and gives an empty table, which the lookups answer with 0.
    const int32_t n = std::max<int32_t>(c.numberOfLevels, 0);
    levels.assign(static_cast<size_t>(n), Out{});
    for (int32_t i = 0; i < n; ++i) {
        // Dividing by n keeps t below 1: with n = 4 the samples lie at 0, 0.25, 0.5 and 0.75.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float d = c.lvlProgressionCurve.Evaluate(t);
        const float v = Utility::LerpCustom(static_cast<float>(c.startLevel), static_cast<float>(c.maxLevel), d);
        levels[static_cast<size_t>(i)] = convert(v);
    }
}

float keepFloat(float v) { return v; }

template <class Curve>
void checkCurves(sk::World& world, sk::ContentReport& report) {
    for (Curve* c : world.assets().FindAll<Curve>()) {
        if (c->numberOfLevels <= 0)
            report.Error(*c, "level curve \"" + c->name() + "\" has no entries: numberOfLevels is " +
                                 std::to_string(c->numberOfLevels) + ", it must be at least 1");
        else if (c->lvlProgressionCurve.length() == 0)
            report.Error(*c, "level curve \"" + c->name() + "\" has no keys in lvlProgressionCurve");
    }
}

[[maybe_unused]] const bool kCurvesChecked = sk::RegisterContentCheck("level curves", [](sk::World& w, sk::ContentReport& r) {
    checkCurves<UpgradeProgressionCurveInt>(w, r);
    checkCurves<UpgradeProgressionCurveFloat>(w, r);
});

}  // namespace

template <>
void UpgradeProgressionCurve<int32_t>::SetLevelPoints() {
    buildTable(*this, levels, &truncateToInt);
}

template <>
void UpgradeProgressionCurve<float>::SetLevelPoints() {
    buildTable(*this, levels, &keepFloat);
}

int32_t UpgradeProgressionCurveInt::GetValueAtLevel(int32_t level) {
    bool rebuilt = false;
    if (levels.empty()) {
        SetLevelPoints();
        rebuilt = true;
    }
    const int64_t length = static_cast<int64_t>(levels.size());
    if (length == 0) return 0;
    if (level < 0) return levels.front();
    if (level <= length - 1) return levels[static_cast<size_t>(level)];
    // A slope needs two entries, so a table of one returns its only value. The call that has just
    // built the table also stops at the last entry.
    if (rebuilt || length == 1) return levels.back();
    const int64_t last = levels.back();
    const int64_t step = last - levels[static_cast<size_t>(length - 2)];
    // Continues by the last step: with 10 entries ending in 80 and 100, level 12 gives 100 + 3 *
    // 20 = 160. The step is under 2^32 and the distance under 2^31, so the sum fits in 64 bits
    // before it is clamped.
    const int64_t value = last + (static_cast<int64_t>(level) - (length - 1)) * step;
    return static_cast<int32_t>(std::clamp(value, kIntMin, kIntMax));
}

float UpgradeProgressionCurveFloat::GetValueAtLevel(int32_t level) {
    if (levels.empty()) SetLevelPoints();
    if (levels.empty()) return 0.0f;
    // Must come before the cast to size_t, which would turn a negative level into a huge index and
    // select the last entry.
    if (level < 0) return levels.front();
    return levels[std::min<size_t>(static_cast<size_t>(level), levels.size() - 1)];
}

}  // namespace game
