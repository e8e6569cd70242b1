// The content watcher sees what an editor's save does to the content folder: a file written and
// closed, or written elsewhere and renamed over the old one; in folders old and new.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content_watcher.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

void Save(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(ContentWatcher, SeesAFileWrittenAndClosedOnceHoweverOftenItWasWritten) {
    sk::testing::TempDir dir;
    fs::create_directories(dir / "assets");
    Save(dir / "assets/guns.json", "{}");
    ContentWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    EXPECT_EQ(watcher.TakeChanges(), Files{}) << "what was there before is not a change";
    Save(dir / "assets/guns.json", "{\"a\": 1}");
    Save(dir / "assets/guns.json", "{\"a\": 2}");
    Save(dir / "build.json", "{}");
    EXPECT_EQ(watcher.TakeChanges(), (Files{"assets/guns.json", "build.json"}));
    EXPECT_EQ(watcher.TakeChanges(), Files{}) << "each save is told once";
}

TEST(ContentWatcher, SeesASaveByRenameAndLeavesTheEditorsOwnFilesOut) {
    sk::testing::TempDir dir;
    Save(dir / "curves.json", "{}");
    ContentWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    // The way many editors save: a temporary beside the file, renamed over it.
    Save(dir / "curves.json.tmp", "{\"b\": 1}");
    Save(dir / ".curves.json.swp", "x");
    Save(dir / "curves.json~", "{}");
    fs::rename(dir / "curves.json.tmp", dir / "curves.json");
    EXPECT_EQ(watcher.TakeChanges(), Files{"curves.json"});
}

TEST(ContentWatcher, WatchesEachFolderOnceAndFoldersMadeLater) {
    sk::testing::TempDir dir;
    fs::create_directories(dir / "templates/guns");
    fs::create_directories(dir / "assets");
    ContentWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    EXPECT_EQ(watcher.watchedFolders(), 4u) << "the root, assets, templates and templates/guns";
    Save(dir / "templates/guns/Pistol.json", "{}");
    EXPECT_EQ(watcher.TakeChanges(), Files{"templates/guns/Pistol.json"});

    fs::create_directories(dir / "templates/ai");
    EXPECT_EQ(watcher.TakeChanges(), Files{});
    Save(dir / "templates/ai/Opponent.json", "{}");
    EXPECT_EQ(watcher.TakeChanges(), Files{"templates/ai/Opponent.json"});
    EXPECT_EQ(watcher.watchedFolders(), 5u);

    // A folder moved in whole brings its files with it.
    sk::testing::TempDir outside;
    fs::create_directories(outside / "scenes");
    Save(outside / "scenes/Game.json", "{}");
    fs::rename(outside / "scenes", dir / "scenes");
    EXPECT_EQ(watcher.TakeChanges(), Files{"scenes/Game.json"});
    Save(dir / "scenes/Game.json", "{\"c\": 1}");
    EXPECT_EQ(watcher.TakeChanges(), Files{"scenes/Game.json"});

    // A folder removed, or moved away, is no longer watched.
    fs::remove_all(dir / "templates/ai");
    watcher.TakeChanges();
    EXPECT_EQ(watcher.watchedFolders(), 5u);
    fs::rename(dir / "scenes", outside / "scenes");
    watcher.TakeChanges();
    EXPECT_EQ(watcher.watchedFolders(), 4u);
    Save(outside / "scenes/Game.json", "{\"d\": 1}");
    EXPECT_EQ(watcher.TakeChanges(), Files{}) << "a file outside the content is not the content's";
}

TEST(ContentWatcher, AFolderThatIsNotThereIsSaidSo) {
    sk::testing::TempDir dir;
    ContentWatcher watcher(dir / "nowhere");
    EXPECT_FALSE(watcher.ok());
    EXPECT_NE(watcher.error().find("is not a folder"), std::string::npos) << watcher.error();
    EXPECT_EQ(watcher.TakeChanges(), Files{});
}

}  // namespace
}  // namespace sk
