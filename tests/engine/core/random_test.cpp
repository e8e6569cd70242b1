/*
 * Checks the random generators: that values keep to their ranges, spread evenly and repeat for the
 * same seed. The statistical tests draw many values from a generator with a fixed seed and compare
 * extremes or counts with a tolerance. Float ranges include both ends and may be given reversed,
 * while integer ranges leave out the upper end. One test needs a World, because the static Random
 * calls draw from that world's generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

TEST(RandomGenerator, FloatRangesStayWithinBothEndsAndReachNearThem) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0, 1}, {-1.1f, 3.3f}, {5, 5}, {-1e6f, 1e6f}, {0.1f, 0.2f}, {3, -3}};
    RandomGenerator rng(7);
    for (const Case& c : cases) {
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // Each extreme starts at the opposite end so that the first draw replaces it. For the
        // range 5..5 the span is 0, so both ends must be hit exactly.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 200000; ++i) {
            const float v = rng.Range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        const float span = hi - lo;
        // With 200000 draws, about 20 are expected in the outer ten-thousandth at each end, so a
        // range that falls short of an end shows up.
        EXPECT_LE(seenLo - lo, span * 1e-4f) << c.min << ".." << c.max;
        EXPECT_LE(hi - seenHi, span * 1e-4f) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 100000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomGenerator, IntegerRangesExcludeTheUpperEnd) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {10, 11}, {-5, -1}};
    RandomGenerator rng(11);
    for (const Case& c : cases) {
        std::map<int, int> counts;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) counts[rng.Range(c.min, c.max)]++;
        // The number of distinct values must equal the width: -5..-1 gives the four values -5 to
        // -2. Each is then expected 5000 times, give or take 500.
        EXPECT_EQ(counts.size(), size_t(c.max - c.min)) << c.min << ".." << c.max;
        EXPECT_EQ(counts.begin()->first, c.min);
        EXPECT_EQ(counts.rbegin()->first, c.max - 1);
        const double expected = double(draws) / (c.max - c.min);
        for (auto& [v, n] : counts) EXPECT_NEAR(n, expected, expected * 0.1) << v << " in " << c.min << ".." << c.max;
    }
    // An empty or reversed integer range returns its first argument, whereas the float version
    // above draws between reversed ends.
    EXPECT_EQ(rng.Range(4, 4), 4);
    EXPECT_EQ(rng.Range(4, 2), 4);
    for (int i = 0; i < 10000; ++i) {
        // The width of this range does not fit in an int, so computing max - min in int would
        // overflow.
        const int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomGenerator, InsideUnitCircleIsInsideTheDiscAndUniform) {
    RandomGenerator rng(3);
    const int draws = 200000;
    int inner = 0;  // radius below 1/sqrt(2): half the disc's area
    int quadrant[4] = {};
    for (int i = 0; i < draws; ++i) {
        const Vector2 p = rng.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // An even spread puts half the points here. Drawing the radius evenly instead would crowd
        // the centre and put about 71% of them inside.
        if (glm::length(p) < std::sqrt(0.5f)) ++inner;
        // Bit 0 is set for negative x and bit 1 for negative y, so (-0.3, 0.4) counts in quadrant
        // 1.
        quadrant[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)]++;
    }
    EXPECT_NEAR(inner / double(draws), 0.5, 0.01);
    for (int q : quadrant) EXPECT_NEAR(q / double(draws), 0.25, 0.01);
}

TEST(RandomGenerator, SameSeedRepeatsAndOtherSeedsDiffer) {
    // Mixes the three kinds of draw, so the sequences agree only if each kind also advances the
    // state equally.
    auto draw = [](RandomGenerator& rng) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(rng.Range(-10.0f, 10.0f));
            out.push_back(float(rng.Range(0, 1000)));
            out.push_back(rng.InsideUnitCircle().x);
        }
        return out;
    };
    RandomGenerator a(123), b(123), c(124);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.InitState(123);
    EXPECT_EQ(first, draw(a)) << "reseeding starts the sequence again";
}

TEST(RandomGenerator, TheWorldsSharedGeneratorIsSeedable) {
    World world;
    world.random().InitState(99);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0.0f, 100.0f) + Random::Range(0, 5));
    // Seeding through the world must rewind the static calls as well, which shows that both use
    // one generator.
    world.random().InitState(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(first[i], Random::Range(0.0f, 100.0f) + Random::Range(0, 5)) << i;
}

TEST(SeededRandom, RepeatsForTheSameSeedAndStaysInRange) {
    SeededRandom a(2024), b(2024), c(2025);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 100; ++i) {
        fromA.push_back(a.Next(10));
        fromB.push_back(b.Next(10));
        fromC.push_back(c.Next(10));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    SeededRandom r(5);
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Next(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        counts[v]++;
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // Six values, -3 to 2, because the upper end is left out.
    EXPECT_EQ(counts.size(), 6u);
    EXPECT_EQ(r.Next(0), 0);
    // A shuffle driven by it repeats.
    auto shuffle = [](int seed) {
        std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
        SeededRandom s(seed);
        // Walks down from the last element and swaps it with one at 0 to i; i + 1 is passed
        // because Next leaves out its limit, so an element may also stay where it is.
        for (int i = int(v.size()) - 1; i > 0; --i) std::swap(v[i], v[s.Next(i + 1)]);
        return v;
    };
    EXPECT_EQ(shuffle(77), shuffle(77));
    EXPECT_NE(shuffle(77), shuffle(78));
}

}  // namespace
}  // namespace sk::coretest
