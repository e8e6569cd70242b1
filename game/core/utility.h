#pragma once
// Seeded shuffles, random indices and unclamped interpolation.
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

class Utility {
public:
    // Forward Fisher-Yates on the engine's repeatable generator: the same seed gives the same
    // order. Shuffles in place and returns the same array.
    template <class T>
    static std::vector<T>& ShuffleArray(std::vector<T>& array, int seed) {
        sk::SeededRandom prng(seed);
        const int length = static_cast<int>(array.size());
        for (int i = 0; i < length - 1; ++i) {
            const int j = prng.Next(i, length);
            std::swap(array[i], array[j]);
        }
        return array;
    }

    // From the shared generator, in [0, count); 0 for an empty list, which has no valid index.
    template <class List>
    static int GetRandomIndex(const List& list) {
        return sk::Random::Range(0, static_cast<int>(list.size()));
    }

    // None of these clamp; the inverse forms expect distinct bounds.
    static float LerpCustom(float a, float b, float t) { return b * t + (1 - t) * a; }
    static float InverseLerpCUstom(float a, float b, float v) { return (v - a) / (b - a); }
    static float RemapValues(float iMin, float iMax, float oMin, float oMax, float v) {
        const float t = InverseLerpCUstom(iMin, iMax, v);
        return LerpCustom(oMin, oMax, t);
    }
};

}  // namespace game
