// Misuse that would read through null stops the game at once, saying what was misused.
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

TEST(FatalErrors, AnEmptyRefNamesItsTypeAndWhyItIsEmpty) {
    // In this style the death check starts the test program afresh for the dying statement instead
    // of only forking it. The fatal call happens in that child process, so the loop here carries
    // on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool destroy;
        const char* message;
    } cases[] = {
        {"never set", false, "Ref<TestCrate> used while empty: it was never set"},
        {"destroyed", true, "Ref<TestCrate> used while empty: its object has been destroyed"},
    };
    for (const Case& c : cases) {
        World world;
        Ref<TestCrate> crate;
        // Both cases end with an empty handle, but the handle remembers whether it ever held an
        // object, and the message must tell the two apart.
        if (c.destroy) {
            crate = world.CreateGameObject("Crate")->AddComponent<TestCrate>();
            world.Destroy(crate->gameObject());
            world.Step(1.0f / 60);
        }
        EXPECT_DEATH(crate->Damage(1), c.message) << c.name;
        // Dereferencing with * has to stop the game just as -> does.
        EXPECT_DEATH(static_cast<void>((*crate).health), c.message) << c.name;
    }
    Ref<IDamageable> contract;
    EXPECT_DEATH(contract->Damage(1), "Ref<sk::coretest::IDamageable> used while empty");
}

TEST(FatalErrors, TheCurrentWorldWithNoWorld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    { World gone; }
    // Checks first that the World destroyed above unregistered itself; otherwise the call below
    // would find a current world.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(static_cast<void>(Time::time()), "World::Current\\(\\) used with no World");
}

TEST(FatalErrors, ASetRefIsUsedAsUsual) {
    World world;
    Ref<TestCrate> crate = world.CreateGameObject("Crate")->AddComponent<TestCrate>();
    crate->Damage(3);
    EXPECT_EQ((*crate).health, 7);
    // The interface handle reaches the same crate, so it reports the health left by the damage
    // above.
    Ref<IDamageable> contract = crate.get();
    EXPECT_EQ(contract->Health(), 7);
}

}  // namespace
}  // namespace sk::coretest
