/*
 * Checks the vector, layer mask, interpolation, shuffle and random index helpers against values
 * worked out by hand. Most tests call a static helper directly and compare the result; those that
 * draw random numbers first create a World and then check ranges over many draws. The shuffle
 * tests take a seed instead, so they can demand exact orders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/core/world.h"
#include "game/core/extension_methods.h"
#include "game/core/utility.h"

namespace game {
namespace {

using E = ExtensionMethods;
using sk::Vector2;
using sk::Vector3;

TEST(ExtensionMethods, ComponentEditsAndFlattening) {
    const Vector3 v{1, 2, 3};
    const Vector2 w{4, 5};
    struct Case {
        Vector3 got;
        Vector3 expected;
    };
    // Flattened and FlattenedXZ both clear y. WithZ on a Vector2 yields a Vector3, which is why
    // that case sits in this table.
    const Case cases[] = {
        {E::WithX(v, 9), {9, 2, 3}},    {E::WithY(v, 9), {1, 9, 3}},    {E::WithZ(v, 9), {1, 2, 9}},
        {E::WithAddX(v, 1), {2, 2, 3}}, {E::WithAddY(v, 1), {1, 3, 3}}, {E::WithAddZ(v, 1), {1, 2, 4}},
        {E::WithZ(w, 6), {4, 5, 6}},    {E::Flattened(v), {1, 0, 3}},   {E::FlattenedXZ(v), {1, 0, 3}},
        {E::FlattenedXY(v), {1, 2, 0}}, {E::FlattenedZY(v), {0, 2, 3}}, {E::ONE(Vector3(0)), {1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(E::xy(v), Vector2(1, 2));
    EXPECT_EQ(E::WithX(w, 0), Vector2(0, 5));
    EXPECT_EQ(E::WithY(w, 0), Vector2(4, 0));
    EXPECT_EQ(E::WithAddX(w, 1), Vector2(5, 5));
    EXPECT_EQ(E::WithAddY(w, 1), Vector2(4, 6));
}

// Layer 33 wraps to bit 1 and so matches 0b0010. Layer 31 needs the top bit, hence the unsigned
// mask.
TEST(ExtensionMethods, LayerMaskTestTakesTheLayerModulo32) {
    struct Case {
        int layer;
        uint32_t mask;
        bool inMask;
    };
    const Case cases[] = {{0, 1u, true},           {3, 0b0100u, false}, {2, 0b0100u, true},
                          {31, 0x80000000u, true}, {33, 0b0010u, true}, {8, 0u, false}};
    for (const Case& c : cases) EXPECT_EQ(E::IsInMask(c.layer, sk::LayerMask{c.mask}), c.inMask) << c.layer;
}

// The axis (2, 0, 0) has length 2. Normalized first, the projection of (3, 4, 5) is 3 along x;
// taken as already normalized, the dot product 6 times the axis gives 12. On the line, the offset
// (4, 6, 0) keeps only its y part, so (1, 1, 1) moves to (1, 7, 1). A zero direction yields the
// origin for an axis and the given point for a line. The flat distance ignores y: 3 and 4 give 5.
TEST(ExtensionMethods, NearestPointsAndFlatDistance) {
    EXPECT_EQ(E::NearestPointOnAxis({2, 0, 0}, {3, 4, 5}, false), Vector3(3, 0, 0));
    EXPECT_EQ(E::NearestPointOnAxis({2, 0, 0}, {3, 4, 5}, true), Vector3(12, 0, 0)) << "trusts isNormalized";
    EXPECT_EQ(E::NearestPointOnAxis({0, 0, 0}, {3, 4, 5}, false), Vector3(0));
    EXPECT_EQ(E::NearestPointOnLine({0, 3, 0}, {5, 7, 1}, {1, 1, 1}, false), Vector3(1, 7, 1));
    EXPECT_EQ(E::NearestPointOnLine({0, 0, 0}, {5, 7, 1}, {1, 1, 1}, false), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(E::DistanceFlat({0, 5, 0}, {3, -2, 4}), 5.0f);
}

TEST(ExtensionMethods, RandomizeXReplacesXWithADrawFromTheSharedGenerator) {
    sk::World world;
    // A range of 0 must give exactly 0, which shows that the old x of 7 is replaced and not
    // offset.
    EXPECT_EQ(E::RandomizeX({7, 2, 3}, 0), Vector3(0, 2, 3));
    for (int i = 0; i < 100; ++i) {
        const Vector3 r = E::RandomizeX({7, 2, 3}, 1.5f);
        EXPECT_GE(r.x, -1.5f);
        EXPECT_LE(r.x, 1.5f);
        EXPECT_EQ(r.y, 2);
        EXPECT_EQ(r.z, 3);
    }
    // With a null first argument the callback runs at once, and a null callback is accepted.
    int ran = 0;
    E::OnComplete(nullptr, [&] { ++ran; });
    E::OnComplete(nullptr, nullptr);
    EXPECT_EQ(ran, 1);
}

// Factors outside 0 to 1 carry on past the ends: 2 + 2 * 1.5 = 5. In the remap, 15 lies at 1.5 of
// 0..10 and lands on 250, while -5 lies at -0.5 and lands on 50.
TEST(Utility, UnclampedInterpolation) {
    EXPECT_FLOAT_EQ(Utility::LerpCustom(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Utility::InverseLerpCUstom(2, 4, 5), 1.5f);
    EXPECT_FLOAT_EQ(Utility::RemapValues(0, 10, 100, 200, 15), 250);
    EXPECT_FLOAT_EQ(Utility::RemapValues(0, 10, 100, 200, -5), 50);
}

TEST(Utility, ShuffleIsARepeatablePermutation) {
    std::vector<int> empty, one{42};
    EXPECT_TRUE(Utility::ShuffleArray(empty, 3).empty());
    EXPECT_EQ(Utility::ShuffleArray(one, 3), std::vector<int>{42});

    std::vector<int> base(20);
    std::iota(base.begin(), base.end(), 0);
    std::vector<int> a = base, b = base, c = base;
    EXPECT_EQ(&Utility::ShuffleArray(a, 17), &a) << "shuffled in place";
    Utility::ShuffleArray(b, 17);
    Utility::ShuffleArray(c, 18);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, base);
    EXPECT_NE(a, c);
    // Sorting comes last because it destroys the order compared above; getting the base back
    // proves no element was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, base);
}

// The orders are pinned: spawn points and rosters shuffled with a seed come out the same in
// every build, and a change to the pass or its generator shows here.
TEST(Utility, ShuffleGivesThePinnedOrderForEachSeed) {
    const struct {
        int seed;
        std::vector<int> order;
    } cases[] = {
        {0, {5, 6, 7, 8, 2, 9, 3, 0, 1, 4}},
        {417, {0, 8, 9, 5, 4, 3, 1, 7, 6, 2}},
        {998, {9, 6, 7, 0, 1, 5, 4, 8, 3, 2}},
    };
    for (const auto& c : cases) {
        // A new ascending list for each seed, since the shuffle works in place and would otherwise
        // start from the previous result.
        std::vector<int> a(10);
        std::iota(a.begin(), a.end(), 0);
        EXPECT_EQ(Utility::ShuffleArray(a, c.seed), c.order) << "seed " << c.seed;
    }
}

TEST(Utility, RandomIndexStaysInsideTheList) {
    sk::World world;
    const std::vector<int> list{1, 2, 3};
    std::vector<int> hits(3);
    for (int i = 0; i < 300; ++i) {
        const int index = Utility::GetRandomIndex(list);
        // Fatal checks, because the index is used to write into `hits` just below.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ++hits[index];
    }
    // With 300 draws over three entries, a fair draw practically cannot miss one, so a zero means
    // an index is unreachable.
    for (int h : hits) EXPECT_GT(h, 0);
}

}  // namespace
}  // namespace game
