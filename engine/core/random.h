#pragma once
// The shared random generator (seedable) and a repeatable seeded generator for shuffles.
// Both map raw bits to ranges themselves, so a seed gives the same numbers everywhere.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace sk {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 5489u) : engine_(seed) {}
    void InitState(uint64_t seed) { engine_.seed(seed); }
    float Value();                        // [0, 1], both ends included
    float Range(float min, float max);    // both ends included
    int Range(int min, int max);          // upper end excluded; min when max <= min
    Vector2 InsideUnitCircle();           // uniform inside the unit disc
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    uint32_t bits() { return static_cast<uint32_t>(engine_()); }
    std::mt19937 engine_;
};

// Same seed, same sequence: used for shuffles that must repeat.
class SeededRandom {
public:
    explicit SeededRandom(int seed) : engine_(static_cast<uint32_t>(seed)) {}
    int Next(int maxExclusive);           // [0, max)
    int Next(int minInclusive, int maxExclusive);
    double NextDouble();                  // [0, 1)

private:
    std::mt19937 engine_;
};

}  // namespace sk
