// A balance study on a one-node Slurm cluster of the test's own: scripts/local-slurm starts
// munged, slurmctld and slurmd in a network namespace with loopback only, scripts/simulate-slurm
// plays four shards as an array job and merges them in a job that waits for it, and the report
// is the one a single machine writes. The cluster is the test's to start: in CI, where it runs
// as root with scripts/setup's packages, a cluster that cannot start fails the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SlurmStudy, FourShardsOnALocalClusterGiveTheReportOfOneMachine) {
    if (geteuid() != 0 && !std::getenv("CI"))
        GTEST_SKIP() << "a local Slurm cluster needs root (a network namespace and the daemons); CI runs this as root";
    sk::testing::TempDir dir;
    const std::string study = " --runs 4 --rounds 1 --cap 5 --seed 9";
    const auto whole = sk::testing::RunSkyknock("simulate --quiet" + study + " --json " + (dir / "whole.json").string());
    ASSERT_EQ(whole.exitCode, 0) << whole.output;

    // On one cluster: the study; one whose options every shard would refuse (an asset that does
    // not exist), refused before it is queued; and one whose shards fail as they play (no
    // content where they look).
    const std::string scripts = SKYKNOCK_SOURCE_DIR "/scripts/";
    const std::string studies =
        scripts + "simulate-slurm --shards 4 --cpus 1" + study + " --json merged.json; echo good: $?; " + scripts +
        "simulate-slurm --shards 2 --cpus 1 --runs 2 --rounds 1 --set NoSuchAsset.x=1 --json refused.json; echo "
        "refused: $?; " +
        scripts + "simulate-slurm --shards 2 --cpus 1 --runs 2 --rounds 1 --content nowhere --json bad.json; echo bad: $?";
    const auto cluster = sk::testing::RunCommand("cd " + dir.path().string() + " && SKYKNOCK=" SKYKNOCK_BINARY " " +
                                                 scripts + "local-slurm --cpus 4 bash -c '" + studies + "'");
    ASSERT_EQ(cluster.exitCode, 0) << cluster.output;
    ASSERT_NE(cluster.output.find("good: 0"), std::string::npos) << cluster.output;
    EXPECT_NE(cluster.output.find("simulate-slurm: 4 shards in job"), std::string::npos) << cluster.output;
    EXPECT_NE(cluster.output.find("in 4 shards on 4 workers"), std::string::npos) << cluster.output;
    EXPECT_EQ(sk::testing::FileBytes(dir / "merged.json"), sk::testing::FileBytes(dir / "whole.json"));
    // The printed report is the one machine's too, up to the timing (the script's own lines
    // go to stderr, around it).
    EXPECT_NE(cluster.output.find(sk::testing::WithoutTimingLine(whole.output)), std::string::npos) << cluster.output;
    EXPECT_NE(cluster.output.find("refused: 2"), std::string::npos) << cluster.output;
    EXPECT_NE(cluster.output.find("no data asset named \"NoSuchAsset\"\nsimulate-slurm: the shards would refuse these options"),
              std::string::npos)
        << cluster.output;
    // Failed shards are named with what they said, and the merge never ran.
    EXPECT_NE(cluster.output.find("bad: 1"), std::string::npos) << cluster.output;
    for (const char* shard : {"shard 0/2 failed:\n  skyknock simulate: no content at nowhere", "shard 1/2 failed:"})
        EXPECT_NE(cluster.output.find(shard), std::string::npos) << cluster.output;
    for (const char* file : {"bad.json", "refused.json"}) EXPECT_FALSE(std::filesystem::exists(dir / file)) << file;

    // Every daemon it started is stopped, and its state folder is gone.
    std::smatch up;
    const std::regex said(R"(munged (\d+), slurmctld (\d+), slurmd (\d+), state in (\S+))");
    ASSERT_TRUE(std::regex_search(cluster.output, up, said)) << cluster.output;
    for (int k = 1; k <= 3; ++k) {
        const pid_t pid = std::stoi(up[k]);
        EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "process " << pid << " still runs";
    }
    EXPECT_FALSE(std::filesystem::exists(up[4].str())) << up[4];
    // The good study's parts went with its merge, and the refused one left nothing; the failed
    // one's are kept, with the logs.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("simulate-slurm.", 0) == 0) {
            ++kept;
            EXPECT_TRUE(std::filesystem::exists(entry.path() / "shard-1.log")) << entry.path();
        }
    EXPECT_EQ(kept, 1);
}

}  // namespace
