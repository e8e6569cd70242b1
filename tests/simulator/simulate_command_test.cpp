// skyknock simulate as a designer runs it: short capped rounds, so each run is quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/json.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace skyknock::sim {
namespace {

// Exceptions are off for the parse, so a missing or broken file gives a discarded value instead of
// a throw. That is why some tests assert is_object() or a size before they look further in.
sk::Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return sk::Json::parse(in, nullptr, false);
}

// The worker count may change how long a study takes but not what it plays. The two commands
// differ only in --workers and the file they write, so a difference in the lists comes from how
// the runs are shared out.
TEST(SimulateCommand, TheSameRunsGiveTheSameRoundsOnOneWorkerAndOnThree) {
    sk::testing::TempDir dir;
    // It ends in "--json " with the space, so each command adds its own report path straight after
    // it.
    const std::string common = " --quiet --runs 3 --rounds 2 --cap 3 --seed 5 --json ";
    const auto one = sk::testing::RunSkyknock("simulate --workers 1" + common + (dir / "one.json").string());
    ASSERT_EQ(one.exitCode, 0) << one.output;
    const auto three = sk::testing::RunSkyknock("simulate --workers 3" + common + (dir / "three.json").string());
    ASSERT_EQ(three.exitCode, 0) << three.output;
    const sk::Json a = ReadJson(dir / "one.json"), b = ReadJson(dir / "three.json");
    ASSERT_TRUE(a.is_object());
    // 3 runs of 2 rounds make 6 entries. An assert, because the checks below index up to entry 5.
    ASSERT_EQ(a["roundList"].size(), 6u);
    // Lists compare entry by entry, so this holds the order as well as the content: a report
    // written in the order the workers finished would fail here.
    EXPECT_EQ(a["roundList"], b["roundList"]);
    // In run then round order, the onboarding round first.
    EXPECT_EQ(a["roundList"][0]["run"], 0);
    EXPECT_EQ(a["roundList"][0]["onboarding"], true);
    // Runs count from 0 and rounds from 1, so the last of the 6 entries is run 2, round 2.
    EXPECT_EQ(a["roundList"][5]["run"], 2);
    EXPECT_EQ(a["roundList"][5]["round"], 2);
    EXPECT_NE(one.output.find("6 rounds in 3 runs"), std::string::npos) << one.output;
    // Another seed plays other rounds.
    const auto other = sk::testing::RunSkyknock("simulate --workers 3 --quiet --runs 3 --rounds 2 --cap 3 --seed 6 --json " +
                                                (dir / "other.json").string());
    ASSERT_EQ(other.exitCode, 0) << other.output;
    // Without this, a simulator that ignored --seed would still pass the equality check above.
    EXPECT_NE(ReadJson(dir / "other.json")["roundList"], a["roundList"]);
}

TEST(SimulateCommand, BadOverridesStopTheRunBeforeItStarts) {
    // The text given to --set, and a piece of the message that must name what is wrong with it.
    struct Case {
        const char* set;
        const char* says;
    };
    // One case for each part of Asset.field=value that can fail: an asset that does not exist, a
    // field the asset does not have, and text with no value at all.
    const Case cases[] = {
        {"NoSuchAsset.bulletDamage=12", "no data asset named \"NoSuchAsset\""},
        {"Gun_Settings.noSuchField=12", "has no field \"noSuchField\""},
        {"Gun_Settings.bulletDamage", "is not Asset.field=value"},
    };
    for (const Case& c : cases) {
        const auto run = sk::testing::RunSkyknock(std::string("simulate --quiet --runs 1 --rounds 1 --set ") + c.set);
        // Exit code 2 is what these tests expect for options that are refused; content that lacks
        // an asset gives 1 in a test further down.
        EXPECT_EQ(run.exitCode, 2) << c.set << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.set << ": " << run.output;
    }
}

// The default is shown by its effect: with the same seed, the run that names no pilot must play
// the very rounds of the run that names the autopilot.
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
    // Only a failure is asked for here, not a certain code; the message must hold both the name
    // that was given and a name that would work.
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("nobody"), std::string::npos) << unknown.output;
    EXPECT_NE(unknown.output.find("autopilot"), std::string::npos) << unknown.output;
}

TEST(SimulateCommand, ContentWithoutAnAssetTheSimulatorReadsIsRefusedBeforeItPlays) {
    // The coins kept under another name: every round would read as paying nothing.
    sk::testing::TempDir dir;
    // The edits below go to a copy in the temporary folder, which leaves the content that other
    // tests read as it was.
    const std::filesystem::path copy = dir / "content";
    // SKYKNOCK_CONTENT names the content folder when it is set; otherwise "content" is looked up
    // from the working directory.
    std::filesystem::copy(std::getenv("SKYKNOCK_CONTENT") ? std::getenv("SKYKNOCK_CONTENT") : "content", copy,
                          std::filesystem::copy_options::recursive);
    // Files are rewritten in place, and none is added or removed while the iterator walks the
    // folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copy)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The extra parentheses around the first iterator keep this a variable; without them the
        // line would declare a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same path is opened for writing below, which empties the file first.
        in.close();
        // As a value (its definition and the references), not the field of that name.
        for (size_t at = 0; (at = text.find(": \"Coins\"", at)) != std::string::npos; at += 9)
            text.replace(at, 9, ": \"Money\"");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the simulator reads it.
        std::ofstream(entry.path()) << text;
    }
    const auto run = sk::testing::RunSkyknock("simulate --quiet --runs 1 --rounds 1 --content " + copy.string());
    // The command line is in order and the content is not, hence 1 and not the 2 of a refused
    // option.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("\"Coins\""), std::string::npos) << run.output;
}

// Compares the best health left over at the end of a round, with and without the override, on the
// same seed. The best is used since a single round may end with little health in either study.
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
    // Shows that this seed does end a round above 40 when nothing is changed; otherwise the limit
    // of 40 below would prove nothing.
    EXPECT_GT(plainBest, 40);
    EXPECT_LE(weakBest, 40);
    // Rules out a pass by default: with an empty list, or with every round ending at 0, weakBest
    // would stay 0 and still be within 40.
    EXPECT_GT(weakBest, 0);
    // The report keeps the override as it was typed, so a reader can tell which settings the
    // rounds were played with.
    EXPECT_EQ(changed["overrides"][0], "StartHealth.startLevel=40");
}

// Plays one study whole and again in three shards, then compares the files as bytes and not as
// parsed JSON, so key order and number formatting count too.
TEST(SimulateCommand, ShardsMergeIntoTheWholeStudysReportByteForByte) {
    sk::testing::TempDir dir;
    // Six seconds: long enough for some onboarding rounds to be won, so round lengths vary.
    const std::string study = " --quiet --runs 5 --rounds 2 --cap 6 --seed 5";
    const auto whole = sk::testing::RunSkyknock("simulate --workers 2" + study + " --json " + (dir / "whole.json").string());
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    // Three shards, each on another number of workers, merged from files given out of order.
    std::string parts;
    // Shard 2 is played on 3 workers, shard 0 on 1 and shard 1 on 2, and their files reach the
    // merge in that order. The merge has to put the runs back in order itself.
    for (const int i : {2, 0, 1}) {
        const std::string part = (dir / ("part" + std::to_string(i) + ".json")).string();
        const auto shard = sk::testing::RunSkyknock("simulate --shard " + std::to_string(i) + "/3 --workers " +
                                                    std::to_string(i + 1) + study + " --json " + part);
        ASSERT_EQ(shard.exitCode, 0) << shard.output;
        parts += " " + part;
    }
    const auto merged = sk::testing::RunSkyknock("simulate --merge " + (dir / "merged.json").string() + parts);
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    const std::string expected = sk::testing::FileBytes(dir / "whole.json");
    // Two missing or empty files could compare equal, so the expected bytes must first be seen to
    // hold a round list.
    ASSERT_NE(expected.find("\"roundList\""), std::string::npos) << expected;
    EXPECT_EQ(sk::testing::FileBytes(dir / "merged.json"), expected);
    // The timing line is left out of both outputs, since it can differ between two runs of the
    // same study.
    EXPECT_EQ(sk::testing::WithoutTimingLine(merged.output), sk::testing::WithoutTimingLine(whole.output));
    // Workers as asked, but no more than a shard has runs: 1 + 2 + 1.
    EXPECT_NE(merged.output.find("in 3 shards on 4 workers"), std::string::npos) << merged.output;
    // A shard plays its own runs only.
    const sk::Json part1 = ReadJson(dir / "part1.json");
    // Runs are dealt out in turn: of the 5, shard 1 of 3 gets runs 1 and 4. At 2 rounds each that
    // is 4 entries, with run 4 starting at entry 2.
    ASSERT_EQ(part1["roundList"].size(), 4u);
    EXPECT_EQ(part1["roundList"][0]["run"], 1);
    EXPECT_EQ(part1["roundList"][2]["run"], 4);
}

// Makes two good parts and one from another seed, then tries merges that must each be refused with
// a message of their own and no output file. The good merge comes last because it is what creates
// out.json.
TEST(SimulateCommand, TheMergeRefusesPartsOfAnotherStudyAMissingOrARepeatedShard) {
    sk::testing::TempDir dir;
    const std::string study = " --quiet --runs 2 --rounds 1 --cap 3 --seed 5";
    // The leading space lets the results be joined into an argument list with plain +.
    auto part = [&](const char* name) { return " " + (dir / name).string(); };
    for (const char* shard : {"0/2", "1/2"}) {
        const auto run = sk::testing::RunSkyknock(std::string("simulate --shard ") + shard + study + " --json" +
                                                  part(shard[0] == '0' ? "a0.json" : "a1.json"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    // The same shard number as a1.json but seed 6, so only the settings tell the two apart.
    const auto other = sk::testing::RunSkyknock("simulate --shard 1/2 --quiet --runs 2 --rounds 1 --cap 3 --seed 6 --json" +
                                                part("b1.json"));
    ASSERT_EQ(other.exitCode, 0) << other.output;
    struct Case {
        std::string args;
        const char* says;
    };
    // In the fourth case the output name was forgotten, so the first part stands where the output
    // belongs; going ahead would write over a shard's results.
    const Case cases[] = {
        {"--merge" + part("out.json") + part("a0.json") + part("b1.json"), "b1.json was played with other settings than"},
        {"--merge" + part("out.json") + part("a0.json"), "shard 1/2 is missing"},
        {"--merge" + part("out.json") + part("a0.json") + part("a0.json"), "shard 0/2 is given twice"},
        {"--merge" + part("a1.json") + part("a0.json") + part("b1.json"), "a1.json is a shard's part; the first file"},
        {"--merge" + part("out.json") + part("a0.json") + part("a1.json") + " --seed 5", "--seed has no place beside it"},
    };
    for (const Case& c : cases) {
        const auto run = sk::testing::RunSkyknock("simulate " + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.json")) << c.args << ": a refused merge writes nothing";
    }
    EXPECT_TRUE(ReadJson(dir / "a1.json").contains("shard")) << "the part named as OUT is left as it was";
    // The same a0.json and a1.json merge cleanly here, so the refusals above came from the
    // arguments and not from bad parts.
    const auto good = sk::testing::RunSkyknock("simulate --merge" + part("out.json") + part("a0.json") + part("a1.json"));
    EXPECT_EQ(good.exitCode, 0) << good.output;
}

TEST(SimulateCommand, AShardIsRefusedBeforeItPlaysWhenItCannotMakeAPart) {
    // Shards count from 0, so 2/2 is past the end. With 3 shards of 2 runs, one shard would have
    // nothing to play.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--shard 1/2 --runs 2", "--shard needs --json FILE"},
        {"--shard 2/2 --runs 2 --json x.json", "the last is 1/2"},
        {"--shard 0/3 --runs 2 --json x.json", "3 shards of 2 runs"},
        {"--shard 0/2 --runs 2 --json x.json --chart x.png", "give --chart to --merge"},
    };
    for (const auto& c : cases) {
        const auto run = sk::testing::RunSkyknock(std::string("simulate --quiet --rounds 1 ") + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
    }
}

// --check gives the same verdict on options as a real run, 0 or 2, without the play.
TEST(SimulateCommand, CheckLooksAtTheOptionsAndPlaysNothing) {
    // A study that would play for days: only its options are looked at.
    const auto good = sk::testing::RunSkyknock(
        "simulate --check --runs 100000 --rounds 10000 --shard 3/8 --json x.json --set Gun_Settings.bulletDamage=12");
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_EQ(good.output, "");
    // The path is relative to the working directory, so an x.json left there by something else
    // would fail this too.
    EXPECT_FALSE(std::filesystem::exists("x.json"));
    const auto bad = sk::testing::RunSkyknock("simulate --check --runs 2 --set Gun_Settings.noSuchField=1");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_NE(bad.output.find("has no field \"noSuchField\""), std::string::npos) << bad.output;
}

// Recording must only watch: if it drew on the game's random numbers or changed its state, the
// rounds would drift apart from the plain study.
TEST(SimulateCommand, RecordingTheReplayLeavesEveryRoundAsItWas) {
    sk::testing::TempDir dir;
    const std::string common = " --quiet --workers 2 --runs 2 --rounds 3 --cap 20 --seed 4 --json ";
    const auto plain = sk::testing::RunSkyknock("simulate" + common + (dir / "plain.json").string());
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const auto recorded = sk::testing::RunSkyknock("simulate --set Replay.recordWithoutScreen=true" + common +
                                                   (dir / "recorded.json").string());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // Not const, unlike in the other tests, because a key is erased from each below.
    sk::Json a = ReadJson(dir / "plain.json"), b = ReadJson(dir / "recorded.json");
    ASSERT_TRUE(a.is_object());
    ASSERT_EQ(a["roundList"].size(), 6u);
    EXPECT_EQ(b["overrides"][0], "Replay.recordWithoutScreen=true");
    // The report names the override it ran with; everything else is the same.
    a.erase("overrides");
    b.erase("overrides");
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace skyknock::sim
