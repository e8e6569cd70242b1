// Booting the game as its hosts do: the data folder first (locked before anything writes to it),
// then the save store, the content and the first scene; a step that fails says why and nothing
// after it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;


// Only the content root is set; every other setting keeps its default.
BootSettings ShippedSettings() {
    BootSettings settings;
    settings.content = game::testing::ContentRoot();
    return settings;
}

TEST(Boot, StartsTheShippedGameOnATemporaryFolderThatGoesWithIt) {
    // Declared outside the inner block, so the path can still be checked once the Boot is
    // destroyed.
    fs::path folder;
    {
        Boot boot;
        std::string error;
        ASSERT_TRUE(boot.UseTemporaryDataFolder(&error)) << error;
        folder = boot.dataFolder();
        ASSERT_TRUE(fs::is_directory(folder));
        ASSERT_TRUE(boot.Start(ShippedSettings(), &error)) << error;
        sk::World& world = boot.world();
        EXPECT_EQ(world.preferences(), boot.preferences());
        // Needed beside the comparison above, which two null pointers would also pass.
        EXPECT_NE(world.preferences(), nullptr);
        EXPECT_NE(world.Find(names::kGameCanvas), nullptr) << "the first scene is up";
        EXPECT_EQ(sk::WallClock::Of(world).source(), sk::WallClock::Source::Simulated);
        // Quitting saves and stops the game but leaves the folder in place; it goes only when the
        // Boot is destroyed at the end of the block.
        boot.Quit();
        EXPECT_FALSE(boot.started());
        EXPECT_TRUE(fs::exists(folder / sk::kPreferencesFile)) << "the quit saved into the folder";
    }
    EXPECT_FALSE(fs::exists(folder));
}

// Naming a folder does not claim it, so both boots may point at the same one; LockDataFolder does,
// and the second is refused even within one process. The temporary folder is declared first and so
// outlives both boots.
TEST(Boot, ASecondBootCannotTakeAFolderInUse) {
    sk::testing::TempDir dir;
    Boot first, second;
    first.UseDataFolder(dir.path());
    second.UseDataFolder(dir.path());
    std::string error;
    ASSERT_TRUE(first.LockDataFolder(&error)) << error;
    EXPECT_FALSE(second.LockDataFolder(&error));
    EXPECT_NE(error.find("in use by another game"), std::string::npos) << error;
}

TEST(Boot, ContentWithProblemsStopsItBeforeTheFirstScene) {
    struct Case {
        const char* what;
        const char* buildJson;
        bool checkScenes;
    };
    for (const Case& c : {Case{"build.json not JSON", "{", false},
                          Case{"a scene that is not there, checked first", R"({"scenes": ["scenes/gone.json"]})", true}}) {
        sk::testing::TempDir dir;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Start reads it.
        std::ofstream(dir / "build.json") << c.buildJson;
        Boot boot;
        BootSettings settings;
        settings.content = dir.path();
        settings.checkScenes = c.checkScenes;
        bool hookRan = false;
        // The hook would let the boot go on, so if Start fails it is the content that stopped it.
        settings.beforeFirstScene = [&](sk::World&, std::string*) { return hookRan = true; };
        std::string error;
        sk::LogCapture log;
        EXPECT_FALSE(boot.Start(settings, &error)) << c.what;
        if (c.checkScenes) {
            // The log names the single problem and where it is, while the returned error only says
            // that there are problems.
            EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "scenes/gone.json:/: the scene file does not exist"));
        }
        EXPECT_NE(error.find("the content has problems"), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(boot.problems().empty()) << c.what;
        EXPECT_FALSE(hookRan) << c.what;
        // The world is asked for only if the boot counts as started after the failure, and then it
        // must hold no objects.
        if (boot.started()) {
            EXPECT_EQ(boot.world().objectCount(), 0u) << c.what;
        }
    }
}

// By the time the hook runs the templates are loaded but the first scene's canvas does not exist,
// so a host can prepare the world before any scene object wakes.
TEST(Boot, TheHookRunsBetweenTheContentAndTheFirstSceneAndCanStopIt) {
    Boot boot;
    BootSettings settings = ShippedSettings();
    // Both flags start at the opposite of what is expected, so the test also fails if the hook
    // never runs.
    bool sawAssets = false, sawScene = true;
    settings.beforeFirstScene = [&](sk::World& world, std::string* error) {
        sawAssets = world.assets().FindTemplate(names::kFighterTemplate) != nullptr;
        sawScene = world.Find(names::kGameCanvas) != nullptr;
        *error = "refused by the host";
        return false;
    };
    std::string error;
    EXPECT_FALSE(boot.Start(settings, &error));
    // The hook's own message reaches the caller of Start unchanged.
    EXPECT_EQ(error, "refused by the host");
    EXPECT_TRUE(sawAssets);
    EXPECT_FALSE(sawScene);
    EXPECT_EQ(boot.world().Find(names::kGameCanvas), nullptr) << "no first scene after a refusal";
}

}  // namespace
}  // namespace host
