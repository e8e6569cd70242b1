// skyknock simulate as a designer runs it: short capped rounds, so each run is quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/json.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace skyknock::sim {
namespace {

sk::Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return sk::Json::parse(in, nullptr, false);
}

TEST(SimulateCommand, TheSameRunsGiveTheSameRoundsOnOneWorkerAndOnThree) {
    sk::testing::TempDir dir;
    const std::string common = " --quiet --runs 3 --rounds 2 --cap 3 --seed 5 --json ";
    const auto one = sk::testing::RunSkyknock("simulate --workers 1" + common + (dir / "one.json").string());
    ASSERT_EQ(one.exitCode, 0) << one.output;
    const auto three = sk::testing::RunSkyknock("simulate --workers 3" + common + (dir / "three.json").string());
    ASSERT_EQ(three.exitCode, 0) << three.output;
    const sk::Json a = ReadJson(dir / "one.json"), b = ReadJson(dir / "three.json");
    ASSERT_TRUE(a.is_object());
    ASSERT_EQ(a["roundList"].size(), 6u);
    EXPECT_EQ(a["roundList"], b["roundList"]);
    // In run then round order, the onboarding round first.
    EXPECT_EQ(a["roundList"][0]["run"], 0);
    EXPECT_EQ(a["roundList"][0]["onboarding"], true);
    EXPECT_EQ(a["roundList"][5]["run"], 2);
    EXPECT_EQ(a["roundList"][5]["round"], 2);
    EXPECT_NE(one.output.find("6 rounds in 3 runs"), std::string::npos) << one.output;
    // Another seed plays other rounds.
    const auto other = sk::testing::RunSkyknock("simulate --workers 3 --quiet --runs 3 --rounds 2 --cap 3 --seed 6 --json " +
                                                (dir / "other.json").string());
    ASSERT_EQ(other.exitCode, 0) << other.output;
    EXPECT_NE(ReadJson(dir / "other.json")["roundList"], a["roundList"]);
}

TEST(SimulateCommand, BadOverridesStopTheRunBeforeItStarts) {
    struct Case {
        const char* set;
        const char* says;
    };
    const Case cases[] = {
        {"NoSuchAsset.bulletDamage=12", "no data asset named \"NoSuchAsset\""},
        {"Gun_Settings.noSuchField=12", "has no field \"noSuchField\""},
        {"Gun_Settings.bulletDamage", "is not Asset.field=value"},
    };
    for (const Case& c : cases) {
        const auto run = sk::testing::RunSkyknock(std::string("simulate --quiet --runs 1 --rounds 1 --set ") + c.set);
        EXPECT_EQ(run.exitCode, 2) << c.set << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.set << ": " << run.output;
    }
}

TEST(SimulateCommand, APilotIsChosenByNameAndTheDefaultIsTheAutopilot) {
    sk::testing::TempDir dir;
    const std::string common = " --quiet --runs 1 --rounds 1 --cap 3 --seed 5 --json ";
    const auto named = sk::testing::RunSkyknock("simulate --pilot autopilot" + common + (dir / "named.json").string());
    ASSERT_EQ(named.exitCode, 0) << named.output;
    const auto plain = sk::testing::RunSkyknock("simulate" + common + (dir / "plain.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const sk::Json a = ReadJson(dir / "named.json"), b = ReadJson(dir / "plain.json");
    EXPECT_EQ(a["pilot"], "autopilot");
    EXPECT_EQ(a["roundList"], b["roundList"]);
    // An unknown pilot is refused before anything plays, with the names there are.
    const auto unknown = sk::testing::RunSkyknock("simulate --quiet --runs 1 --rounds 1 --pilot nobody");
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("nobody"), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("autopilot"), std::string::npos) << unknown.output;
}

TEST(SimulateCommand, AnOverrideReachesThePlay) {
    sk::testing::TempDir dir;
    const std::string common = " --quiet --workers 2 --runs 2 --rounds 1 --cap 3 --seed 3 --json ";
    const auto plain = sk::testing::RunSkyknock("simulate" + common + (dir / "plain.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    // The player starts with 40 health instead of 100: no round ends with more.
    const auto weak = sk::testing::RunSkyknock("simulate --set StartHealth.startLevel=40" + common +
                                               (dir / "weak.json").string());
    ASSERT_EQ(weak.exitCode, 0) << weak.output;
    int plainBest = 0, weakBest = 0;
    const sk::Json unchanged = ReadJson(dir / "plain.json");
    for (const auto& r : unchanged["roundList"]) plainBest = std::max(plainBest, r["healthLeft"].get<int>());
    const sk::Json changed = ReadJson(dir / "weak.json");
    for (const auto& r : changed["roundList"]) weakBest = std::max(weakBest, r["healthLeft"].get<int>());
    EXPECT_GT(plainBest, 40);
    EXPECT_LE(weakBest, 40);
    EXPECT_GT(weakBest, 0);
    EXPECT_EQ(changed["overrides"][0], "StartHealth.startLevel=40");
}

}  // namespace
}  // namespace skyknock::sim
