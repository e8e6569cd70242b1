// No suit the shop sells looks like an opponent's: every shop colour stands clearly apart (CIE
// Lab distance 25 or more) from every roster colour, and the onboarding opponent's suit from the
// player's first one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/content.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "game/economy/page_scriptable.h"
#include "game/match/knockout_data.h"
#include "tests/game/match/shipped_fixture.h"

namespace game::testing {
namespace {

// sRGB to CIE Lab (D65).
sk::Vector3 Lab(const sk::Color& c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float Apart(const sk::Color& a, const sk::Color& b) { return glm::length(Lab(a) - Lab(b)); }

TEST(SuitColours, EveryShopSuitStandsApartFromEveryRosterColour) {
    sk::World world;
    sk::Content content(ContentRoot());
    ASSERT_TRUE(content.Load(world));
    auto* roster = world.assets().Find<KnockoutData>("Knockout");
    auto* colours = world.assets().Find<PageScriptable>("ColorsPage");
    ASSERT_NE(roster, nullptr);
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(roster->availableMaterials.size(), 12u);
    ASSERT_FALSE(colours->myItems.empty());
    for (const auto& item : colours->myItems) {
        ASSERT_TRUE(item.itemMat) << item.Name;
        for (const auto& entry : roster->availableMaterials)
            EXPECT_GE(Apart(item.itemMat->color, entry->color), 25.0f) << item.Name << " against " << entry->name();
    }
    // The sanity of the measure: the same colour is no distance apart, red and green far.
    EXPECT_NEAR(Apart({0.5f, 0.2f, 0.1f, 1}, {0.5f, 0.2f, 0.1f, 1}), 0, 1e-4f);
    EXPECT_GT(Apart({1, 0, 0, 1}, {0, 1, 0, 1}), 100);

    const sk::Color first = colours->myItems.front().itemMat->color;
    const sk::Color onboarding = world.assets().Find<sk::Material>("Roster00Crimson")->color;
    EXPECT_GE(Apart(first, onboarding), 25.0f);
}

}  // namespace
}  // namespace game::testing
