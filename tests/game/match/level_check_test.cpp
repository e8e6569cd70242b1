/*
 * Writes a small content folder to disk, runs the content check over it and expects one error for
 * each level template that cannot seat a round. The templates are reached through the scene's
 * loader list, while the number of points required comes from the roster asset that the same
 * scene's spawner refers to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// A small content folder: a scene whose level loader lists one good level, one without spawn
// points and one with too few for a round of three.
TEST(LevelCheck, ReportsLevelTemplatesWithoutEnoughSpawnPoints) {
    sk::testing::TempDir dir;
    for (const char* d : {"assets", "scenes", "templates/arenas"}) std::filesystem::create_directories(dir / d);
    std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/game.json"]})";
    // Three opponents per round plus the player need four spawn points, which is the 4 that the
    // last message must name.
    std::ofstream(dir / "assets/roster.json") << R"({"assets": [{"type": "KnockoutData", "name": "Knockout", "roundEnemiesNumber": 3}]})";
    // Builds a JSON array of n tagged points spaced along x; points(2) yields positions 0, 0, 0
    // and 1, 0, 0.
    auto points = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"name": "P", "tag": "SpawnPoint", "position": [)" + std::to_string(i) + ", 0, 0]}";
        return s + "]";
    };
    // Good has exactly the required four, nested one level down, while Small holds its points
    // directly under the root.
    std::ofstream(dir / "templates/arenas/Good.json") << R"({"name": "Good", "children": [{"name": "SpawnPoints", "children": )" << points(4) << "}]}";
    std::ofstream(dir / "templates/arenas/Bare.json") << R"({"name": "Bare", "children": [{"name": "Floor"}]})";
    std::ofstream(dir / "templates/arenas/Small.json") << R"({"name": "Small", "children": )" << points(2) << "}";
    std::ofstream(dir / "scenes/game.json") << R"({"objects": [
        {"name": "Levels", "components": [{"type": "LevleLoader", "loopStartLevel": 1, "LevelTemplates": [
            {"template": "arenas/Good"}, {"template": "arenas/Bare"}, {"template": "arenas/Small"}]}]},
        {"name": "Spawner", "components": [{"type": "EnemySpawner", "knockOut": {"asset": "Knockout"}}]}
    ]})";
    const auto errors = sk::Content::Check(dir.path());
    // An assert is used because the lines below index both errors.
    ASSERT_EQ(errors.size(), 2u) << (errors.empty() ? "" : errors[0].toString());
    EXPECT_EQ(errors[0].file, "templates/arenas/Bare.json");
    EXPECT_NE(errors[0].message.find("has no spawn points"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].file, "templates/arenas/Small.json");
    EXPECT_NE(errors[1].message.find("need 4"), std::string::npos) << errors[1].message;
}

}  // namespace
}  // namespace game
