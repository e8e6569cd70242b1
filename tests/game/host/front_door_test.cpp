// The game's hosts reach the game only through its front door, game/host: the program and the
// simulator (app/), the pilots, the benchmarks of whole rounds, and the test fixtures that start
// the shipped game. A new include of a game folder there, or a fixture that loads the content
// its own way, fails here with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace host {
namespace {

namespace fs = std::filesystem;

// Benchmarks of one part of the game measure that part itself, not the game as a host runs it,
// so they include that part as its tests do, and nothing else of the game past the door: the
// bullet pool and the fighters' health (with the value assets they read), the event assets.
const std::map<std::string, std::regex> kComponentBenchmarks = {
    {"bench/combat_bench.cpp", std::regex(R"re(#include\s+"game/(?!host/|combat/|core/))re")},
    {"bench/events_bench.cpp", std::regex(R"re(#include\s+"game/(?!host/|core/))re")},
};

// Content loaded by hand, past host::Boot: a Content made (named or not) or loaded.
constexpr const char* kContentByHand =
    R"re(\bContent(\s+\w+)?\s*[({]|make_unique<(sk::)?Content>|->Load\(|\.Load\(\*?world)re";

bool IsSource(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".h"; }

// Each line of `file` matching `pattern`, as "file:line: text".
std::string Matches(const fs::path& file, const std::regex& pattern) {
    std::ifstream in(file);
    std::string line, found;
    for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, pattern)) found += file.generic_string() + ":" + std::to_string(n) + ": " + line + "\n";
    return found;
}

TEST(FrontDoor, HostsIncludeTheGameOnlyThroughGameHost) {
    ASSERT_TRUE(fs::exists("app/main.cpp")) << "run from the source folder";
    const std::regex pastTheDoor(R"re(#include\s+"game/(?!host/))re");
    std::string offenders;
    int scanned = 0;
    for (const char* folder : {"app", "pilots", "bench"})
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const fs::path file = entry.path();
            if (!IsSource(file)) continue;
            ++scanned;
            const auto part = kComponentBenchmarks.find(file.generic_string());
            offenders += Matches(file, part == kComponentBenchmarks.end() ? pastTheDoor : part->second);
        }
    EXPECT_GT(scanned, 20);
    EXPECT_EQ(offenders, "") << "hosts include game/host/ only; give the front door what they need";
}

TEST(FrontDoor, BenchmarksLoadTheShippedContentThroughBoot) {
    std::string offenders;
    int scanned = 0;
    for (const auto& entry : fs::directory_iterator("bench")) {
        if (!IsSource(entry.path())) continue;
        ++scanned;
        offenders += Matches(entry.path(), std::regex(kContentByHand));
    }
    EXPECT_GT(scanned, 5);
    EXPECT_EQ(offenders, "") << "benchmarks load the content with sk::bench::BootShipped (bench/shipped_boot.h)";
}

TEST(FrontDoor, FixturesStartTheShippedGameThroughBoot) {
    // Besides the content, the first scene: a fixture's game starts where Boot starts it.
    const std::regex byHand(std::string(kContentByHand) + R"re(|LoadScene\(0\))re");
    std::string offenders;
    int fixtures = 0;
    for (const auto& entry : fs::recursive_directory_iterator("tests")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".h" || name.find("fixture") == std::string::npos) continue;
        ++fixtures;
        offenders += Matches(entry.path(), byHand);
    }
    EXPECT_GE(fixtures, 5);
    EXPECT_EQ(offenders, "") << "fixtures boot the shipped game with host::Boot::LoadInto (BootShipped)";
}

}  // namespace
}  // namespace host
