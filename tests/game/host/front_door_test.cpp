// The game's hosts reach the game only through its front door, game/host: the program and the
// simulator (app/), the pilots, the benchmarks of whole rounds, and the test fixtures that start
// the shipped game. A new include of a game folder there, or a fixture that loads the content
// its own way, fails here with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace host {
namespace {

namespace fs = std::filesystem;

// Benchmarks of one part of the game (the bullet pool, the event assets) measure that part
// itself, not the game as a host runs it.
const std::set<std::string> kComponentBenchmarks = {"bench/combat_bench.cpp", "bench/events_bench.cpp"};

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
            if (!IsSource(file) || kComponentBenchmarks.count(file.generic_string())) continue;
            ++scanned;
            offenders += Matches(file, pastTheDoor);
        }
    EXPECT_GT(scanned, 20);
    EXPECT_EQ(offenders, "") << "hosts include game/host/ only; give the front door what they need";
}

TEST(FrontDoor, FixturesStartTheShippedGameThroughBoot) {
    // Content loaded or a scene opened by hand, past host::Boot.
    const std::regex byHand(R"re(sk::Content\s*(\w+\s*)?[({]|make_unique<sk::Content>|->Load\(|\.Load\(\*?world|LoadScene\(0\))re");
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
