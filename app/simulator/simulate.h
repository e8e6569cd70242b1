#pragma once
// `skyknock simulate`: the balance simulator. Plays many seeded runs headless, each a new
// player on a data folder of its own playing a number of rounds in a row (the first is the
// onboarding round; upgrades and levels carry on through the folder), with the --autoplay
// pilot at the controls. Runs are shared out to worker processes forked from this one, each run
// in a process of its own (run_pool.h); each run's seed comes from its index and results are
// merged in index order, so the report does not depend on how many workers played.
#include <cstdint>
#include <string>
#include <vector>

#include "pilots/screen_hand.h"
#include "app/simulator/sim_overrides.h"
#include "app/simulator/sim_report.h"
#include "app/simulator/sim_shard.h"

namespace skyknock::sim {

struct SimulateOptions {
    int runs = 20;
    int rounds = 12;        // per run, the onboarding round first
    int workers = 0;        // 0: one per core
    uint64_t seed = 1;      // run i plays with seeds drawn from (seed, i)
    double capSeconds = 180;  // a round still going after this much play is stopped and counted as capped
    std::string contentDir;
    std::string jsonFile, chartFile;
    std::vector<Override> overrides;
    bool progress = true;
    // Who plays (pilots::PilotNames()), and how the simulated players spend their coins
    // (--no-upgrades: not at all).
    std::string pilot = "autopilot";
    pilots::SpendingPolicy spending;
    // The share of the runs this process plays (--shard I/N; the whole study by default).
    Shard shard;
};

struct SimulateResult {
    std::vector<RoundResult> rounds;  // by run, then round
    double simulatedSeconds = 0;      // all game time stepped, between rounds too
    double wallSeconds = 0;
    int workers = 0;
};

// Plays every run of the options' shard; false with a message when content, overrides or a worker failed.
bool Simulate(const SimulateOptions& options, SimulateResult& result, std::string* error);

// The seed of run `index`: spread so neighbouring runs do not share streams.
uint64_t RunSeed(uint64_t seed, int index);

// The command: parses its own arguments (argv[0] is the program; "simulate" or --simulate may
// come anywhere) and returns the exit code.
int SimulateMain(int argc, char** argv);

}  // namespace skyknock::sim
