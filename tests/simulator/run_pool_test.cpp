// The simulator's worker pool: whatever a worker played before, each run starts from the process
// the simulator launched, so a run gives the same on one worker after others as it gives alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/simulator/run_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"
#include "game/services/bk_ads_validator.h"

namespace skyknock::sim {
namespace {

// Runs played in this process so far (the test's own process-wide state).
int runsInThisProcess = 0;

struct Seen {
    int runsBefore = -1;
    bool adAllowed = false;
};

// A quick stand-in for a run that meets the state a real one left behind: the ad pacing's
// last-ad time, which lasts for a launch. It reports what it found, then shows an ad at once, as
// a run whose first round ends with one does.
int probeRun(int32_t index, int out) {
    const int before = runsInThisProcess++;
    sk::World world;
    world.MakeCurrent();
    sk::WallClock::Install(world, sk::WallClock::Source::Simulated);
    auto* pacing = world.CreateGameObject("BKAdsValidator")->AddComponent<game::BKAdsValidator>();
    world.RunSeconds(5);
    const bool allowed = pacing->CanShowAds();
    pacing->OnAdShown();
    const sk::Json line{{"run", index}, {"runsBefore", before}, {"adAllowed", allowed}};
    return WriteAll(out, line.dump() + "\n") ? 0 : 1;
}

std::map<int, Seen> playProbes(const std::vector<int32_t>& runs, int workers) {
    std::map<int, Seen> seen;
    RunPool pool;
    pool.play = probeRun;
    pool.failed = [](int32_t index, const std::string& why) {
        return sk::Json{{"run", index}, {"failed", why}}.dump() + "\n";
    };
    pool.line = [&](const std::string& text) {
        const sk::Json j = sk::Json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object() && !j.contains("failed")) << text;
        seen[j["run"].get<int>()] = {j["runsBefore"].get<int>(), j["adAllowed"].get<bool>()};
    };
    std::string error;
    EXPECT_TRUE(PlayRuns(runs, workers, pool, &error)) << error;
    return seen;
}

TEST(SimulatorWorkers, ARunPlaysAsAloneWhateverItsWorkerPlayedBefore) {
    // Alone (a worker each) and all in a row on one worker: each run finds a process no run
    // played in and the first ad of a launch allowed.
    for (const int workers : {3, 1}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::map<int, Seen> seen = playProbes({0, 1, 2}, workers);
        ASSERT_EQ(seen.size(), 3u);
        for (const auto& [run, s] : seen) {
            EXPECT_EQ(s.runsBefore, 0) << "run " << run << " shared its process with an earlier run";
            EXPECT_TRUE(s.adAllowed) << "run " << run << " met the last run's ad pacing";
        }
    }
    EXPECT_EQ(runsInThisProcess, 0) << "the runs are played in processes of their own, not in the test's";
}

TEST(SimulatorWorkers, PlaysTheRunsItIsGivenAndNoOthers) {
    // A shard's share: every third run from the second.
    const std::map<int, Seen> seen = playProbes({1, 4, 7}, 2);
    std::vector<int> played;
    for (const auto& [run, s] : seen) played.push_back(run);
    EXPECT_EQ(played, (std::vector<int>{1, 4, 7}));
}

}  // namespace
}  // namespace skyknock::sim
