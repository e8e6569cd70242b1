#pragma once
// A study spread over many machines (a cluster's array job): shard I of N plays the runs whose
// index leaves I when divided by N, with the seeds one machine would give them, and writes a
// part file (its settings, its rounds, its timing). The parts merge into the report one machine
// playing every run writes, once every shard is there exactly once and all agree on the settings.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_fwd.h"
#include "app/simulator/sim_report.h"
#include "app/simulator/sim_study.h"

namespace skyknock::sim {

struct Shard {
    int index = 0;  // from 0
    int count = 1;
    std::string text() const { return std::to_string(index) + "/" + std::to_string(count); }
};

// "I/N" with 0 <= I < N; false with a message otherwise.
bool ParseShard(std::string_view text, Shard& out, std::string* error);

// The run indices shard `shard` plays of `runs`, in order.
std::vector<int32_t> RunsOfShard(int runs, const Shard& shard);

// One shard's part file.
struct Part {
    Shard shard;
    StudySettings settings;
    std::vector<RoundResult> rounds;  // in run then round order
    double simulatedSeconds = 0, wallSeconds = 0;
    int workers = 0;
};

Json ToJson(const Part& part);
// Reads a part file; false with a message naming the file when it is not one.
bool ReadPart(const std::filesystem::path& file, Part& out, std::string* error);

// Every shard's part merged.
struct MergedStudy {
    StudySettings settings;
    std::vector<RoundResult> rounds;  // in run then round order, as one machine lists them
    int shards = 0;
    double simulatedSeconds = 0;
    double longestWallSeconds = 0, wallSeconds = 0;  // the slowest shard's, and all shards' together
    int workers = 0;                                 // over all shards
};

struct NamedPart {
    std::string file;  // for the messages
    Part part;
};

// Merges the parts; false with a message when their settings differ, a shard is missing or given
// twice, or a part does not hold exactly its shard's rounds.
bool MergeParts(const std::vector<NamedPart>& parts, MergedStudy& out, std::string* error);

}  // namespace skyknock::sim
