// A study in shards: who plays which run, the part files, and the merge that must give the whole
// study's rounds or refuse with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/simulator/sim_shard.h"
#include "app/simulator/sim_study.h"
#include "engine/core/json.h"
#include "tests/support/temp_dir.h"

namespace skyknock::sim {
namespace {

// A study's runs are dealt out to shards, each shard's rounds are kept as a Part in a JSON file,
// and MergeParts joins the parts again or refuses with a reason. The tests share one made-up
// study: WholeStudy gives its rounds, Settings what it was played with, and Parts cuts it up by
// run modulo the shard count, as RunsOfShard does. The merge tests reorder or spoil those parts,
// and the file test writes one out and reads it back. The last test covers the fingerprint that
// tells one content folder from another.
TEST(SimulatorShard, ParsesIOfNAndRefusesTheRest) {
    struct Case {
        const char* text;
        int index, count;  // -1: refused
        const char* says = "";
    };
    // Refusals come in two kinds. Text that does not read as two numbers gets "wants I/N", and
    // 99999999999, too large for 32 bits, counts among these. Numbers that read well but name no
    // shard are answered with the text itself or the last valid shard: indices start at 0, so 4/4
    // is one past 3/4.
    const Case cases[] = {
        {"0/4", 0, 4},
        {"3/4", 3, 4},
        {"0/1", 0, 1},
        {"4/4", -1, 0, "the last is 3/4"},
        {"1/0", -1, 0, "not '1/0'"},
        {"-1/4", -1, 0, "not '-1/4'"},
        {"a/4", -1, 0, "wants I/N"},
        {"1/4x", -1, 0, "wants I/N"},
        {"3", -1, 0, "wants I/N"},
        {"/4", -1, 0, "wants I/N"},
        {"1/", -1, 0, "wants I/N"},
        {"99999999999/4", -1, 0, "wants I/N"},
    };
    for (const Case& c : cases) {
        // No row uses 7/9, so a shard that was left alone can be told from one that was written.
        Shard s{7, 9};
        std::string error;
        const bool ok = ParseShard(c.text, s, &error);
        EXPECT_EQ(ok, c.index >= 0) << c.text << ": " << error;
        if (c.index >= 0) {
            EXPECT_EQ(s.index, c.index) << c.text;
            EXPECT_EQ(s.count, c.count) << c.text;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(s.index, 7) << c.text << ": a refused text leaves the shard alone";
        }
    }
}

TEST(SimulatorShard, EveryRunBelongsToExactlyOneShard) {
    // Run r goes to shard r % count: with 3 shards, 1, 4 and 7 all leave 1.
    EXPECT_EQ(RunsOfShard(10, {1, 3}), (std::vector<int32_t>{1, 4, 7}));
    EXPECT_EQ(RunsOfShard(10, {0, 1}).size(), 10u);
    for (const int count : {1, 2, 3, 7, 10}) {
        // A multiset keeps duplicates; a plain set would hide a run that two shards both play.
        std::multiset<int32_t> all;
        for (int i = 0; i < count; ++i)
            for (const int32_t run : RunsOfShard(10, {i, count})) all.insert(run);
        // Ten in total and, below, one of each from 0 to 9 together rule out gaps, repeats and
        // runs outside the study.
        EXPECT_EQ(all.size(), 10u) << count << " shards";
        for (int32_t run = 0; run < 10; ++run) EXPECT_EQ(all.count(run), 1u) << "run " << run << " of " << count << " shards";
    }
}

// Runs and rounds must agree with the loops in WholeStudy, and the refusal messages expected below
// quote the 5 runs and the seed 7.
StudySettings Settings() {
    StudySettings s;
    s.runs = 5;
    s.rounds = 2;
    s.seed = 7;
    s.capSeconds = 30;
    s.pilot = "autopilot";
    s.overrides = {"Gun_Settings.bulletDamage=12"};
    s.content = "0123456789abcdef";
    return s;
}

// Ordered by run, then round, which is the order the merge has to give back.
std::vector<RoundResult> WholeStudy() {
    std::vector<RoundResult> rounds;
    for (int run = 0; run < 5; ++run)
        for (int round = 1; round <= 2; ++round) {
            RoundResult r;
            r.run = run;
            r.round = round;
            r.level = round - 1;
            r.onboarding = round == 1;
            r.arena = "Arena0" + std::to_string(round);
            // Gives a mix of outcomes: run 1 loses round 2, run 2 loses round 1, run 4 loses round
            // 2, and the rest are won.
            r.outcome = (run + round) % 3 == 0 ? Outcome::Lost : Outcome::Won;
            // Differs for every round, so rounds that change places show up: run 1's first lasts
            // 10.25 + 3.1 + 1 = 14.35 s.
            r.seconds = 10.25 + run * 3.1 + round;
            r.kills = run;
            r.coins = 100 * round + run;
            rounds.push_back(r);
        }
    return rounds;
}

// The whole study cut into `count` parts, as its shards write them.
std::vector<NamedPart> Parts(int count) {
    std::vector<NamedPart> parts;
    for (int i = 0; i < count; ++i) {
        NamedPart p{"part" + std::to_string(i) + ".json", {}};
        p.part.shard = {i, count};
        p.part.settings = Settings();
        // With 3 parts, part 0 gets runs 0 and 3, part 1 runs 1 and 4, and part 2 only run 2, so
        // the parts differ in size.
        for (const RoundResult& r : WholeStudy())
            if (r.run % count == i) p.part.rounds.push_back(r);
        p.part.simulatedSeconds = 100 + i;
        p.part.wallSeconds = 2 + i;
        p.part.workers = 3;
        parts.push_back(std::move(p));
    }
    return parts;
}

TEST(SimulatorShard, PartsInAnyOrderMergeIntoTheWholeStudy) {
    std::vector<NamedPart> parts = Parts(3);
    // Even in shard order the parts laid end to end would give runs 0, 3, 1, 4, 2, so the merge
    // has to sort the rounds and not just the parts.
    std::swap(parts[0], parts[2]);
    MergedStudy merged;
    std::string error;
    ASSERT_TRUE(MergeParts(parts, merged, &error)) << error;
    const std::vector<RoundResult> whole = WholeStudy();
    ASSERT_EQ(merged.rounds.size(), whole.size());
    for (size_t k = 0; k < whole.size(); ++k) EXPECT_EQ(ToJson(merged.rounds[k]), ToJson(whole[k])) << "round " << k;
    EXPECT_EQ(ToJson(merged.settings), ToJson(Settings()));
    EXPECT_EQ(merged.shards, 3);
    // Simulated time adds up, 100 + 101 + 102. The wall times 2, 3 and 4 give both a longest, 4,
    // and a sum, 9, and three shards of 3 workers make 9.
    EXPECT_DOUBLE_EQ(merged.simulatedSeconds, 303);
    EXPECT_DOUBLE_EQ(merged.longestWallSeconds, 4);
    EXPECT_DOUBLE_EQ(merged.wallSeconds, 9);
    EXPECT_EQ(merged.workers, 9);
}

TEST(SimulatorShard, TheMergeRefusesPartsThatDoNotMakeOneStudy) {
    struct Case {
        const char* what;
        std::function<void(std::vector<NamedPart>&)> spoil;
        const char* says;
    };
    // Several rows keep the totals right, so counting rounds is not enough. The run of another
    // shard only moves from part 1 to part 0, and the doubled round overwrites run 1's second with
    // its first, leaving two. Run 8 would suit shard 2, as 8 % 3 is 2, but the study ends at run
    // 4. Dropping part 0's last round takes round 2 of run 3, so that run holds 1.
    const Case cases[] = {
        {"a shard missing", [](auto& p) { p.erase(p.begin() + 1); }, "shard 1/3 is missing"},
        {"two missing", [](auto& p) { p.resize(1); }, "shards 1/3, 2/3 are missing"},
        {"a shard twice", [](auto& p) { p.push_back(p[2]); p.back().file = "again.json"; },
         "shard 2/3 is given twice: part2.json and again.json"},
        {"another seed", [](auto& p) { p[1].part.settings.seed = 8; },
         "part1.json was played with other settings than part0.json: seed 8, not 7"},
        {"another override", [](auto& p) { p[2].part.settings.overrides.clear(); }, "overrides [], not"},
        {"no upgrades", [](auto& p) { p[2].part.settings.upgrades = false; }, "upgrades false, not true"},
        {"other content", [](auto& p) { p[1].part.settings.content = "fedcba9876543210"; }, "other content"},
        {"another split", [](auto& p) { p[1].part.shard = {1, 4}; }, "split differently"},
        {"a run of another shard",
         [](auto& p) { p[0].part.rounds.push_back(p[1].part.rounds.front()); p[1].part.rounds.erase(p[1].part.rounds.begin()); },
         "part0.json holds run 1, which shard 0/3 of 5 runs does not play"},
        {"a round lost", [](auto& p) { p[0].part.rounds.pop_back(); }, "does not hold rounds 1 to 2 of run 3 once each (it holds 1)"},
        {"a round twice", [](auto& p) { p[1].part.rounds[1] = p[1].part.rounds[0]; }, "of run 1 once each"},
        {"a run beyond the study", [](auto& p) { p[2].part.rounds.back().run = 8; }, "holds run 8"},
        {"nothing", [](auto& p) { p.clear(); }, "no parts"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since spoil changes the parts in place.
        std::vector<NamedPart> parts = Parts(3);
        c.spoil(parts);
        MergedStudy merged;
        // A value no merge gives, to show that a refusal leaves the output untouched.
        merged.shards = -1;
        std::string error;
        EXPECT_FALSE(MergeParts(parts, merged, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(merged.shards, -1) << c.what << ": a refused merge gives nothing";
    }
}

// The stream is a temporary, so the file is flushed and closed before the next statement reads it.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(SimulatorShard, APartFileReadsBackAndOtherFilesAreNamedForWhatTheyAre) {
    sk::testing::TempDir dir;
    const Part written = Parts(2)[1].part;
    std::string error;
    ASSERT_TRUE(WriteJsonFile(dir / "part.json", ToJson(written), &error)) << error;
    Part read;
    ASSERT_TRUE(ReadPart(dir / "part.json", read, &error)) << error;
    EXPECT_EQ(ToJson(read), ToJson(written));

    Write(dir / "report.json", ReportFile(Summarise(WholeStudy(), 30), Settings(), WholeStudy()).dump(2));
    Write(dir / "garbage.json", "{\"shard\": ");
    // A shard and a round list alone do not make a part.
    Write(dir / "other.json", "{\"shard\": {\"index\": 0, \"count\": 2}, \"roundList\": []}");
    sk::Json badShard = ToJson(written);
    // The part is shard 1 of 2, so index 2 is the first one out of range.
    badShard["shard"]["index"] = 2;
    Write(dir / "badshard.json", badShard.dump());
    sk::Json badRound = ToJson(written);
    // Index 1 here is "round 2" in the message, which counts from one.
    badRound["roundList"][1]["outcome"] = "drawn";
    Write(dir / "badround.json", badRound.dump());
    // A FIFO named on the command line would hold the reader for good.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"missing.json", "cannot read"},
        {"report.json", "is a whole study's report, not a shard's part"},
        {"garbage.json", "is not JSON"},
        {"other.json", "is not a shard's part"},
        {"badshard.json", "names shard 2/2, which cannot be"},
        {"badround.json", "round 2 of its list is not a round"},
        {"fifo.json", "is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        Part p;
        EXPECT_FALSE(ReadPart(dir / c.file, p, &error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
        // error is not cleared between cases, but each message must name its own file, so one left
        // over from the case before fails here.
        EXPECT_NE(error.find(c.file), std::string::npos) << "the message names the file: " << error;
    }
}

TEST(SimulatorStudy, TheContentFingerprintFollowsNamesAndBytes) {
    sk::testing::TempDir dir;
    // A folder that is not there gives an empty string.
    EXPECT_EQ(ContentFingerprint(dir / "none"), "");
    std::filesystem::create_directories(dir / "a/assets");
    Write(dir / "a/build.json", "{}");
    Write(dir / "a/assets/guns.json", "{\"bulletDamage\": 12}");
    std::filesystem::create_directories(dir / "b");
    // Since b already exists, the contents of a land directly in it and not in b/a.
    std::filesystem::copy(dir / "a", dir / "b", std::filesystem::copy_options::recursive);
    const std::string a = ContentFingerprint(dir / "a");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(ContentFingerprint(dir / "b"), a) << "the same files in another folder";
    // The new text is as long as the old, so a fingerprint of names and sizes alone would miss it.
    Write(dir / "b/assets/guns.json", "{\"bulletDamage\": 13}");
    EXPECT_NE(ContentFingerprint(dir / "b"), a) << "a changed byte";
    Write(dir / "b/assets/guns.json", "{\"bulletDamage\": 12}");
    // Writing the old bytes back restores the fingerprint, so the time of writing plays no part.
    EXPECT_EQ(ContentFingerprint(dir / "b"), a);
    std::filesystem::rename(dir / "b/assets/guns.json", dir / "b/assets/gun.json");
    EXPECT_NE(ContentFingerprint(dir / "b"), a) << "a renamed file";
    // The old name comes back first, so the FIFO is the only thing that sets b apart from a.
    std::filesystem::rename(dir / "b/assets/gun.json", dir / "b/assets/guns.json");
    ASSERT_EQ(::mkfifo((dir / "b/assets/pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(ContentFingerprint(dir / "b"), a) << "a FIFO is no content file, and is never opened";
}

}  // namespace
}  // namespace skyknock::sim
