#pragma once
// What makes one balance study what it is (the settings its rounds were played with), and its
// report file (`simulate --json`): written the same way whether one machine played every run or
// the runs were played as shards and merged.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/json_fwd.h"
#include "app/simulator/sim_report.h"

namespace skyknock::sim {

struct StudySettings {
    int runs = 0;
    int rounds = 0;  // per run
    uint64_t seed = 0;
    double capSeconds = 0;
    std::string pilot;
    std::vector<std::string> overrides;  // Asset.field=value, in the order given
    bool upgrades = true, shopItem = true;  // what the players spend their coins on
    std::string content;  // ContentFingerprint of the content played
};

Json ToJson(const StudySettings& settings);
bool FromJson(const Json& j, StudySettings& out);

// The first setting in which `other` differs from `settings`, as "seed 2, not 1"; empty when
// they agree.
std::string FirstDifference(const StudySettings& settings, const StudySettings& other);

// A digest of every file under `root` (names and bytes): two machines playing the same content
// get the same text, an edited file gives another. Empty when the folder cannot be read.
std::string ContentFingerprint(const std::filesystem::path& root);

// The report file of a study: the figures, the settings a tool needs and every round, in run
// then round order.
Json ReportFile(const Report& report, const StudySettings& settings, const std::vector<RoundResult>& rounds);

// Writes `json` as the simulator writes its files (indented, a newline at the end); false
// with a message when it cannot.
bool WriteJsonFile(const std::filesystem::path& file, const Json& json, std::string* error);

}  // namespace skyknock::sim
