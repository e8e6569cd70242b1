// scripts/soak plays what it says: each run goes on round after round until its frames are used.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

namespace {

TEST(SoakScript, ARunPlaysRoundsUntilItsFramesAreUsed) {
#ifdef SKYKNOCK_SANITIZED
    GTEST_SKIP() << "six simulated minutes take minutes under the sanitizers; the release run covers the script";
#endif
    // 21600 frames are six simulated minutes: far more than the five rounds a run once stopped at.
    const std::string command = std::string("SKYKNOCK_SOAK_GAME=") + SKYKNOCK_BINARY + " " SKYKNOCK_SOURCE_DIR
                                "/scripts/soak 1 21600 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(soak: 1 runs \((\d+) rounds played to their end\))")))
        << output;
    EXPECT_GT(std::stoi(m[1]), 5) << output;
}

}  // namespace
