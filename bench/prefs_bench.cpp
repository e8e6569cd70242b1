// Preference writes are durable commits (fsync per write), so write figures depend on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/data_folder.h"
#include "engine/core/preferences.h"

namespace {

constexpr int kKeys = 1000;

// Gives a benchmark its own preferences folder: the tag separates the benchmarks of this program,
// and the process id separates runs going on at once.
class BenchFolder {
public:
    explicit BenchFolder(const char* tag)
        : path_(std::filesystem::temp_directory_path() /
                ("skyknock-bench-" + std::string(tag) + "-" + std::to_string(getpid()))) {
        // Clears what an earlier process with the same id may have left, so stored preferences
        // cannot carry over.
        std::filesystem::remove_all(path_);
    }
    ~BenchFolder() {
        // With an error code the removal reports failure instead of throwing; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path file() const { return path_ / sk::kPreferencesFile; }

private:
    std::filesystem::path path_;
};

// Returns null after marking the run as skipped, so callers must leave before their timed loop.
std::unique_ptr<sk::Preferences> OpenOrSkip(const BenchFolder& folder, benchmark::State& state) {
    std::string error;
    auto prefs = sk::Preferences::Open(folder.file(), &error);
    if (!prefs) state.SkipWithError(error.c_str());
    return prefs;
}

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) keys.push_back("upgrade/" + std::to_string(i));
    return keys;
}

void BM_PrefsWrite1000Ints(benchmark::State& state) {
    BenchFolder folder("write");
    // Declared after the folder, so it is destroyed first and the folder is removed last.
    auto prefs = OpenOrSkip(folder, state);
    if (!prefs) return;
    auto keys = MakeKeys();
    int32_t round = 0;
    for (auto _ : state) {
        // Adding the round changes each key's value on every pass: key 5 gets 5, then 6, then 7.
        for (int i = 0; i < kKeys; ++i) prefs->SetInt(keys[i], round + i);
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PrefsWrite1000Ints)->Unit(benchmark::kMillisecond);

void BM_PrefsRead1000Ints(benchmark::State& state) {
    BenchFolder folder("read");
    auto prefs = OpenOrSkip(folder, state);
    if (!prefs) return;
    auto keys = MakeKeys();
    for (int i = 0; i < kKeys; ++i) prefs->SetInt(keys[i], i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < kKeys; ++i) sum += prefs->GetInt(keys[i], -1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PrefsRead1000Ints)->Unit(benchmark::kMicrosecond);

}  // namespace
