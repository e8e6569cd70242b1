// The saved-progress reader: what the game saved into a folder is read back as the game loads
// it on its next start, from a copy, so the folder is left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/data_folder.h"
#include "engine/core/world.h"
#include "game/core/value_assets.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "game/host/progress.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;


// Reads the whole file as raw bytes. Binary mode keeps newlines from being translated, so two
// results are equal only when the contents match byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SavedProgress, IsWhatTheGameSavedAndTheFolderIsLeftAsItWas) {
    sk::testing::TempDir dir;
    Progress played;
    {
        Boot boot;
        boot.UseDataFolder(dir.path());
        BootSettings settings;
        settings.content = game::testing::ContentRoot();
        std::string error;
        ASSERT_TRUE(boot.Start(settings, &error)) << error;
        boot.world().RunFrames(3);
        boot.world().assets().Find<game::IntValue>(names::kCoins)->MyValue(340);
        boot.world().assets().Find<game::IntValue>(names::kDamageLevel)->MyValue(3);
        RequestSave(boot.world());
        // Taken while the world is still running, since the record is read from the live world and
        // Quit ends it.
        played = ReadProgress(boot.world());
        boot.Quit();
    }
    // These two checks keep the comparison below from passing on records that never held the new
    // values.
    ASSERT_EQ(played.coins, 340);
    ASSERT_EQ(played.damage, 3);
    const std::string store = Bytes(dir / sk::kPreferencesFile);

    std::string error;
    const auto saved = ReadSavedProgress(dir.path(), game::testing::ContentRoot(), &error);
    ASSERT_TRUE(saved.has_value()) << error;
    EXPECT_EQ(saved->Differences(played), std::vector<std::string>{}) << saved->Describe();
    EXPECT_EQ(Bytes(dir / sk::kPreferencesFile), store);
    // Equal bytes alone would not show that a store had been opened here, so a side file ending in
    // "-wal" is looked for as well.
    EXPECT_FALSE(fs::exists(dir / (std::string(sk::kPreferencesFile) + "-wal"))) << "no store was opened on the folder";
}

TEST(SavedProgress, AFolderWithoutAStoreIsAnErrorNotAnEmptyRecord) {
    sk::testing::TempDir dir;
    std::string error;
    // The content is the same as in the test above, so only the empty folder can account for the
    // failure.
    EXPECT_FALSE(ReadSavedProgress(dir.path(), game::testing::ContentRoot(), &error).has_value());
    EXPECT_NE(error.find("no save store"), std::string::npos) << error;
}

TEST(SavedProgress, DifferencesNameEachFieldWithBothValues) {
    // Only coins and owned items differ. The exact list also proves that equal fields add no
    // entry, that coins come first, and that an empty set prints as [].
    Progress saved, printed;
    saved.coins = 340;
    printed.coins = 300;
    saved.owned = {1, 12};
    EXPECT_EQ(saved.Differences(printed),
              (std::vector<std::string>{"coins: saved 340, printed 300", "items owned: saved [1 12], printed []"}));
    EXPECT_TRUE(saved.Differences(saved).empty());
}

}  // namespace
}  // namespace host
