// The novice's figures on the onboarding round: new players win it at the first try, and it is
// the hint and the arrow to the gun that make it so (without them far fewer do).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/json.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace skyknock::sim {
namespace {

namespace fs = std::filesystem;

fs::path ShippedContent() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

// Replaces every `from` in the file by `to`; false when there was none.
bool Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    size_t at = s.find(from);
    if (at == std::string::npos) return false;
    for (; at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    std::ofstream(file) << s;
    return true;
}

// The share of runs whose onboarding round was won at the first try, and the runs played.
double FirstTryWins(const fs::path& content, const fs::path& json) {
    const auto run = sk::testing::RunSkyknock("simulate --pilot novice --quiet --runs 60 --rounds 1 --seed 3 --content " +
                                              content.string() + " --json " + json.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(json);
    const sk::Json report = sk::Json::parse(in, nullptr, false);
    if (!report.is_object() || !report.contains("onboardingFirstTry")) {
        ADD_FAILURE() << "no figures in " << json << ": " << run.output;
        return -1;
    }
    EXPECT_EQ(report["onboardingFirstTry"]["rounds"], 60);
    return report["onboardingFirstTry"]["winRate"].get<double>();
}

TEST(NoviceFigures, TheHintAndTheGunArrowWinTheOnboardingRoundForNewPlayers) {
#ifdef SKYKNOCK_SANITIZED
    GTEST_SKIP() << "120 simulated onboarding rounds take minutes under the sanitizers; the release "
                    "run measures the figures, and the simulator's own tests run sanitized";
#endif
    sk::testing::TempDir dir;
    const double shipped = FirstTryWins(ShippedContent(), dir / "shipped.json");
    EXPECT_GE(shipped, 0.9) << "new players lose their first round";

    // The same game with neither the hint to fetch a gun nor the arrow to one.
    const fs::path bare = dir / "content";
    fs::copy(ShippedContent(), bare, fs::copy_options::recursive);
    const fs::path scene = bare / "scenes" / "game.json";
    ASSERT_TRUE(Replace(scene, "\"name\": \"GunArrow\",", "\"name\": \"GunArrow\", \"active\": false,"));
    ASSERT_TRUE(Replace(scene, "Fly to a gun to pick it up!", ""));
    const double unguided = FirstTryWins(bare, dir / "bare.json");
    EXPECT_LE(unguided, 0.85) << "the novice wins as often without being shown the gun: the test shows nothing";
    EXPECT_GE(shipped - unguided, 0.1);
}

}  // namespace
}  // namespace skyknock::sim
