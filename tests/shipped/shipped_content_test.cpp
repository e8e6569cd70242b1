// The shipped content must load cleanly, and the skyknock program must run it headless.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "engine/core/content.h"
#include "engine/core/reflection.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace {

std::filesystem::path shippedContent() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

using RunResult = sk::testing::ProgramRun;

RunResult run(const std::string& args) { return sk::testing::RunSkyknock(args); }

}  // namespace

TEST(ShippedContent, PassesTheChecker) {
    const auto errors = sk::Content::Check(shippedContent());
    std::string all;
    for (auto& e : errors) all += e.toString() + "\n";
    EXPECT_TRUE(errors.empty()) << all;
}

// Content names a component or asset by its "type" key, so no reflected field may take that name:
// such a field could never be set from content.
TEST(ShippedContent, NoReflectedFieldIsNamedLikeTheTypeKey) {
    for (const auto& [name, info] : sk::TypeRegistry::instance().all())
        info->forEachField([&, type = name](const sk::FieldInfo& f, const sk::TypeInfo&) {
            EXPECT_NE(f.name, "type") << "a field of " << type;
        });
}

TEST(ShippedContent, CheckerFailsOnABrokenCopyNamingThePlace) {
    sk::testing::TempDir dir;
    std::filesystem::copy(shippedContent(), dir.path() / "content", std::filesystem::copy_options::recursive);
    {
        std::ofstream(dir.path() / "content/scenes/game.json", std::ios::app) << "\n";  // still valid
        std::ofstream scene(dir.path() / "content/scenes/broken.json");
        scene << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})";
    }
    // Make the build list the broken scene too.
    std::ifstream in(dir.path() / "content/build.json");
    std::string build((std::istreambuf_iterator<char>(in)), {});
    build = std::regex_replace(build, std::regex(R"("scenes\/game\.json")"), R"("scenes/game.json", "scenes/broken.json")");
    std::ofstream(dir.path() / "content/build.json") << build;

    const RunResult r = run("--check-content --content " + (dir.path() / "content").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("scenes/broken.json:/objects/0/components/0/type: unknown component type"),
              std::string::npos)
        << r.output;
}

TEST(ShippedContent, HeadlessRunPrintsItsSummary) {
    sk::testing::TempDir data;
    const RunResult r = run("--headless --frames 120 --seed 7 --data-dir " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::regex summary(R"(skyknock headless: 120 frames, 2\.00 simulated s, [0-9.]+ wall s, [0-9]+ objects alive)");
    EXPECT_TRUE(std::regex_search(r.output, summary)) << r.output;
}

// A scene with a content error is not played half-built: the game stops, saying why, like it
// does for errors in assets and templates.
TEST(ShippedContent, AGameSceneWithAContentErrorStopsTheGame) {
    sk::testing::TempDir dir;
    std::filesystem::copy(shippedContent(), dir.path() / "content", std::filesystem::copy_options::recursive);
    const auto scene = dir.path() / "content/scenes/game.json";
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const auto objects = text.find(R"("objects")");
    ASSERT_NE(objects, std::string::npos);
    const auto open = text.find('[', objects);
    text.insert(open + 1, R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]},)");
    std::ofstream(scene) << text;

    sk::testing::TempDir data;
    const RunResult r = run("--headless --frames 5 --data-dir " + data.path().string() + " --content " +
                            (dir.path() / "content").string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("scenes/game.json:/objects/0/components/0/type: unknown component type"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("skyknock: the content has problems"), std::string::npos) << r.output;
}

// A won round reaches the saved record through designer wiring only: the referee raises
// OnRoundFinished, a listener opens the knockout board, whose bookkeeping raises the save
// request, whose listener saves. --wiring shows that chain in this order.
TEST(ShippedContent, WiringFollowsAWonRoundToTheSave) {
    const RunResult r = run("--wiring OnRoundFinished --content " + shippedContent().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    size_t at = 0;
    for (const char* step :
         {"OnRoundFinished (GameEvent, assets/events.json", "GameManager.OnRoundFinished on Referee  (scenes/game.json",
          "-> KnockoutDataHandler.OnKnockoutOpen on KnockoutBoard", "its target can raise OnSaveRequested (KnockoutDataHandler.triggerSave",
          "OnSaveRequested (GameEvent, assets/match.json", "GameEventListeners on SaveRequests  (scenes/game.json /objects/0/components/0)",
          "-> DataCenter.SaveUsingSaveDataHolder on DataCenter"}) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing, in this order: " << step << "\n" << r.output;
        at = found;
    }
    const RunResult all = run("--wiring --content " + shippedContent().string());
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_NE(all.output.find("OnGameWonKnockoutVictory (GameEvent"), std::string::npos) << all.output;
    const RunResult unknown = run("--wiring NoSuchEvent --content " + shippedContent().string());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.output.find("no event asset named \"NoSuchEvent\""), std::string::npos) << unknown.output;
}
