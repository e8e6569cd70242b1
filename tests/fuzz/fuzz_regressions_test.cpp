// Replays every input kept under fuzz/regressions/<target>/ and fuzz/seeds/<target>/ through
// its fuzz target: each once crashed, lost data or is a seed the fuzzer starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"

namespace {

// Collects the files at any depth below the folder, sorted because directory iteration has no
// fixed order. A missing folder gives an empty list, not an error.
std::vector<std::filesystem::path> KeptInputs(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressions, EveryKeptInputPassesItsTarget) {
    size_t replayed = 0;
    for (const char* kind : {"fuzz/regressions", "fuzz/seeds"}) {
        // The paths are relative, so the working directory matters.
        ASSERT_TRUE(std::filesystem::is_directory(kind)) << "run from the repository root";
        for (const auto& folder : std::filesystem::directory_iterator(kind)) {
            const std::string target = folder.path().filename().string();
            const auto found = sk::fuzz::Targets().find(target);
            // Each entry's name is the key of its target, so a renamed target needs its folders
            // renamed too.
            ASSERT_NE(found, sk::fuzz::Targets().end()) << folder.path() << " names no fuzz target";
            for (const auto& file : KeptInputs(folder.path().string())) {
                SCOPED_TRACE(file.string());
                std::ifstream in(file, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), {});
                sk::log::SetQuiet(true);
                // Nothing is compared afterwards: an input passes when the target returns without
                // crashing or reporting a failure. The log is silenced only around this call.
                found->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                sk::log::SetQuiet(false);
                ++replayed;
            }
        }
    }
    // Folders without any files would otherwise let the test pass with nothing replayed.
    EXPECT_GT(replayed, 0u);
}

// The reverse of the lookup above: there a folder must have a target, here a target must have at
// least one regression file. Seeds do not count.
TEST(FuzzRegressions, EveryTargetKeepsItsRegressions) {
    for (const auto& [name, target] : sk::fuzz::Targets())
        EXPECT_FALSE(KeptInputs("fuzz/regressions/" + name).empty()) << name;
}

}  // namespace
