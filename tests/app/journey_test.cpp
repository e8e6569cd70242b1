// skyknock --headless --autoplay as a player's journey: the progress it prints is the progress
// the game's own save store loads afterwards, and a second run on the folder carries on from it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game/host/progress.h"
#include "tests/game/services/services_fixture.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace skyknock {
namespace {

struct Printed {
    int coins = -1, level = -1, damage = -1, health = -1, income = -1, owned = -1, colour = -1, headgear = -1;
};

// The progress part of a "journey starts:" or "journey:" line.
bool ParseProgress(const std::string& line, Printed& p) {
    static const std::regex progress(
        R"((\d+) coins, level (\d+), upgrades damage (\d+) health (\d+) income (\d+), (\d+) items? owned \(worn: (\d+), (\d+)\))");
    std::smatch m;
    if (!std::regex_search(line, m, progress)) return false;
    int* fields[] = {&p.coins, &p.level, &p.damage, &p.health, &p.income, &p.owned, &p.colour, &p.headgear};
    for (size_t i = 0; i < 8; ++i) *fields[i] = std::stoi(m[i + 1]);
    return true;
}

std::string LineStarting(const std::string& output, const std::string& start) {
    size_t at = output.rfind("\n" + start);
    at = at == std::string::npos ? (output.rfind(start, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) return {};
    return output.substr(at, output.find('\n', at) - at);
}

// What the game loads from the folder when it starts there: the store, the content, scene 0.
Printed Saved(const std::filesystem::path& folder) {
    std::string error;
    const auto saved = host::ReadSavedProgress(folder, game::testing::ShippedContentRoot(), &error);
    EXPECT_TRUE(saved.has_value()) << error;
    Printed p;
    if (!saved) return p;
    p = {saved->coins,  saved->level,  saved->damage, saved->health, saved->income, static_cast<int>(saved->owned.size()),
         saved->colour, saved->headgear};
    return p;
}

void ExpectSame(const Printed& a, const Printed& b, const std::string& what) {
    EXPECT_EQ(a.coins, b.coins) << what;
    EXPECT_EQ(a.level, b.level) << what;
    EXPECT_EQ(a.damage, b.damage) << what;
    EXPECT_EQ(a.health, b.health) << what;
    EXPECT_EQ(a.income, b.income) << what;
    EXPECT_EQ(a.owned, b.owned) << what;
    EXPECT_EQ(a.colour, b.colour) << what;
    EXPECT_EQ(a.headgear, b.headgear) << what;
}

TEST(Journey, TheSavedRecordHoldsThePrintedProgressAndTheNextRunCarriesOn) {
    sk::testing::TempDir dir;
    const std::string folder = " --data-dir " + dir.path().string();
    // A new player: the consent notice and the onboarding round, whose victory pays coins.
    const auto first = sk::testing::RunSkyknock("--headless --autoplay --seed 4 --rounds 1" + folder);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    Printed start, end;
    ASSERT_EQ(first.output.rfind("journey starts: ", 0), 0u) << first.output;
    ASSERT_TRUE(ParseProgress(LineStarting(first.output, "journey starts: "), start)) << first.output;
    EXPECT_EQ(start.coins, 0);
    EXPECT_EQ(start.level, 0);
    EXPECT_NE(LineStarting(first.output, "round 1: won"), "") << first.output;
    ASSERT_TRUE(ParseProgress(LineStarting(first.output, "journey: "), end)) << first.output;
    EXPECT_GT(end.coins, 0) << first.output;
    EXPECT_NE(LineStarting(first.output, "saved record: ").find("as printed"), std::string::npos) << first.output;
    ExpectSame(Saved(dir.path()), end, "saved after the first run");

    // The next run starts where the first stopped, spends the coins on the start screen and is
    // stopped a few seconds into its round: what it bought is saved, and printed.
    const auto second = sk::testing::RunSkyknock("--headless --autoplay --seed 5 --rounds 1 --frames 400" + folder);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    Printed carried, after;
    ASSERT_EQ(second.output.rfind("journey starts: ", 0), 0u) << second.output;
    ASSERT_TRUE(ParseProgress(LineStarting(second.output, "journey starts: "), carried));
    ExpectSame(carried, end, "carried over");
    const std::string summary = LineStarting(second.output, "journey: ");
    EXPECT_NE(summary.find("stopped by --frames in round 1"), std::string::npos) << second.output;
    ASSERT_TRUE(ParseProgress(summary, after));
    EXPECT_GT(after.damage + after.health + after.income + after.owned, 0) << "bought nothing: " << second.output;
    EXPECT_LT(after.coins, end.coins);
    ExpectSame(Saved(dir.path()), after, "saved after the second run");
}

}  // namespace
}  // namespace skyknock
