// What the game keeps once per world (a switch class's sliding progress): two games in one
// process each have their own, and a game started afresh starts from the default.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "game/core/per_world.h"

namespace game {
namespace {

struct Slide {};
struct OtherSlide {};
float& SlideOf(sk::World& world) { return WorldValue<Slide, float>(world); }
float& OtherSlideOf(sk::World& world) { return WorldValue<OtherSlide, float>(world); }

TEST(WorldValue, EachWorldHasItsOwnAndANewOneStartsFromTheDefault) {
    auto first = std::make_unique<sk::World>();
    sk::World second;
    SlideOf(*first) = 0.5f;
    EXPECT_EQ(SlideOf(second), 0.0f);
    SlideOf(second) = 0.25f;
    EXPECT_EQ(SlideOf(*first), 0.5f) << "the other world's slide leaves it alone";
    EXPECT_EQ(OtherSlideOf(*first), 0.0f) << "values of another kind are apart";
    first = std::make_unique<sk::World>();
    EXPECT_EQ(SlideOf(*first), 0.0f);
    EXPECT_EQ(SlideOf(second), 0.25f);
}

}  // namespace
}  // namespace game
