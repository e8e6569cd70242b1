/*
 * Turns 32-bit Mersenne Twister draws into floats, integers and points. Calls advance the engine's
 * state, so adding, dropping or reordering draws changes what a seed yields afterwards.
 */
#include "engine/core/random.h"

#include <cmath>

namespace sk {

float RandomGenerator::Value() { return static_cast<float>(bits() / 4294967295.0); }

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomGenerator::Range(int min, int max) {
    // An empty range returns without using a draw.
    if (max <= min) return min;
    // Widened first, since max - min can overflow an int. The multiply and shift scale the draw:
    // for Range(-3, 7) the span is 10, and a draw of 2147483648 picks 5, giving 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t pick = (static_cast<uint64_t>(bits()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(pick));
}

Vector2 RandomGenerator::InsideUnitCircle() {
    // Square root of a uniform radius keeps the density uniform over the disc.
    const float r = std::sqrt(Value());
    const float a = static_cast<float>(bits() / 4294967296.0 * 2.0 * M_PI);
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Equal slices of z cover equal areas of a sphere, so a uniform z gives uniform points.
    const float z = Range(-1.0f, 1.0f);
    const float a = static_cast<float>(bits() / 4294967296.0 * 2.0 * M_PI);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, hence the cube root.
Vector3 RandomGenerator::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

int SeededRandom::Next(int maxExclusive) { return Next(0, maxExclusive); }

int SeededRandom::Next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint64_t pick = (static_cast<uint64_t>(engine_()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(pick));
}

double SeededRandom::NextDouble() { return engine_() / 4294967296.0; }

}  // namespace sk
