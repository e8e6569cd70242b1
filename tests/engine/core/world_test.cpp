/*
 * Checks which world the static World::CurrentOrNull() reports as worlds are made, stepped and
 * destroyed: the newest or last stepped one, and no pointer to one that is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"

namespace sk {
namespace {

TEST(CurrentWorld, FollowsTheSteppedWorldAndNeverPointsAtADestroyedOne) {
    auto outer = std::make_unique<World>();
    {
        auto a = std::make_unique<World>();
        auto b = std::make_unique<World>();
        EXPECT_EQ(World::CurrentOrNull(), b.get()) << "a new world is current";
        a->Step(0.1f);
        EXPECT_EQ(World::CurrentOrNull(), a.get()) << "so is a world being stepped";
        b->Step(0.1f);
        // Stepping a last leaves b as the world that is not current, so destroying b must not
        // disturb the pointer.
        a->Step(0.1f);
        b.reset();
        EXPECT_EQ(World::CurrentOrNull(), a.get());
        a.reset();
        World* current = World::CurrentOrNull();
        // Null and the surviving outer world both pass; a pointer left on a would fail.
        EXPECT_TRUE(current == nullptr || current == outer.get());
    }
    {
        auto a = std::make_unique<World>();
        auto b = std::make_unique<World>();
        a->Step(0.1f);
        b->Step(0.1f);
        a.reset();  // not the current one
        EXPECT_EQ(World::CurrentOrNull(), b.get());
        b.reset();
        World* current = World::CurrentOrNull();
        EXPECT_TRUE(current == nullptr || current == outer.get());
    }
    outer.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

}  // namespace
}  // namespace sk
