// The simulator's figures on a small table of made-up rounds, where every answer can be
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "app/simulator/sim_report.h"
#include "engine/core/json.h"

namespace skyknock::sim {
namespace {

RoundResult Round(int run, int round, int level, const char* arena, Outcome outcome, double seconds, int kills = 0,
                  int coins = 0, bool knockout = false) {
    RoundResult r;
    r.run = run;
    r.round = round;
    r.level = level;
    r.arena = arena;
    r.onboarding = level == 0;  // a lost onboarding round is played again
    r.outcome = outcome;
    r.seconds = seconds;
    r.kills = kills;
    r.deaths = outcome == Outcome::Lost ? 1 : 0;
    r.coins = coins;
    r.knockout = knockout;
    return r;
}

TEST(SimulatorPercentile, InterpolatesBetweenRanksAndCopesWithTinyInputs) {
    struct Case {
        std::vector<double> values;
        double p, expected;
    };
    const Case cases[] = {
        {{}, 50, 0},
        {{7}, 10, 7},
        {{7}, 90, 7},
        {{30, 10, 20}, 50, 20},  // unsorted input
        {{10, 20, 30, 40}, 50, 25},
        {{10, 20, 30, 40}, 0, 10},
        {{10, 20, 30, 40}, 100, 40},
        {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 90, 90},
        {{1, 2}, 10, 1.1},
        {{10, 20}, 150, 20},  // out of range clamps
    };
    for (const Case& c : cases) EXPECT_NEAR(Percentile(c.values, c.p), c.expected, 1e-9) << "p" << c.p;
}

// Two players: run 0 wins its onboarding round, then a tournament in rounds 2-4 (knockout on
// round 4) and another on round 6; run 1 loses its onboarding round twice, then reaches the cap.
std::vector<RoundResult> Table() {
    return {
        Round(1, 3, 1, "Arena02", Outcome::Capped, 180),
        Round(0, 1, 0, "Arena01", Outcome::Won, 10, 1, 100, false),
        Round(0, 2, 1, "Arena02", Outcome::Won, 20, 2, 40),
        Round(0, 3, 1, "Arena02", Outcome::Won, 30, 3, 40),
        Round(0, 4, 1, "Arena02", Outcome::Won, 40, 3, 60, true),
        Round(0, 5, 2, "Arena03", Outcome::Lost, 50, 0, 10),
        Round(0, 6, 2, "Arena03", Outcome::Won, 60, 3, 60, true),
        Round(1, 1, 0, "Arena01", Outcome::Lost, 5, 0, 0),
        Round(1, 2, 0, "Arena01", Outcome::Lost, 15, 1, 10),
    };
}

// The same rounds with the player's fighter off the screen and unarmed beside a free gun for a
// while: off screen 3 s of Arena01's 30, 18 s of Arena02's 270; unarmed over 20 s in two
// rounds (20 s itself is within the limit).
std::vector<RoundResult> TableWithThePlayersTimes() {
    std::vector<RoundResult> rounds = Table();
    const struct {
        double offScreen, unarmed;
    } times[] = {{9, 21}, {0, 4}, {3, 20}, {6, 0}, {0, 0}, {0, 0}, {0, 35}, {2, 0}, {1, 0}};
    for (size_t i = 0; i < rounds.size(); ++i) {
        rounds[i].offScreenSeconds = times[i].offScreen;
        rounds[i].longestUnarmedBesideGun = times[i].unarmed;
    }
    return rounds;
}

TEST(SimulatorSummary, RatesByLevelAndArenaLengthsAndPerRoundFigures) {
    const Report r = Summarise(Table(), 180);
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.rounds, 9);
    EXPECT_EQ(r.capped, 1);
    EXPECT_NEAR(r.cappedShare(), 1.0 / 9, 1e-9);
    EXPECT_EQ(r.all.won, 5);
    EXPECT_EQ(r.onboarding.rounds, 3);
    EXPECT_EQ(r.onboarding.won, 1);
    EXPECT_EQ(r.onboardingFirstTry.rounds, 2);
    EXPECT_EQ(r.onboardingFirstTry.won, 1);
    EXPECT_EQ(r.early.rounds, 4);  // level 1 after onboarding: run 0's three and run 1's capped one
    EXPECT_EQ(r.early.won, 3);
    // Lengths 5 10 15 20 30 40 50 60 180.
    EXPECT_NEAR(r.secondsP50, 30, 1e-9);
    EXPECT_NEAR(r.secondsP10, 9, 1e-9);
    EXPECT_NEAR(r.secondsP90, 84, 1e-9);
    EXPECT_NEAR(r.killsPerRound, 13.0 / 9, 1e-9);
    EXPECT_NEAR(r.deathsPerRound, 3.0 / 9, 1e-9);
    EXPECT_NEAR(r.coinsPerRound, 320.0 / 9, 1e-9);

    ASSERT_EQ(r.byLevel.size(), 3u);
    EXPECT_EQ(r.byLevel[0].key, "0");
    EXPECT_EQ(r.byLevel[0].rate.rounds, 3);
    EXPECT_EQ(r.byLevel[0].rate.won, 1);
    EXPECT_EQ(r.byLevel[1].rate.rounds, 4);
    EXPECT_EQ(r.byLevel[1].capped, 1);
    EXPECT_NEAR(r.byLevel[1].medianSeconds, 35, 1e-9);
    EXPECT_NEAR(r.byLevel[2].rate.winRate(), 0.5, 1e-9);
    ASSERT_EQ(r.byArena.size(), 3u);
    EXPECT_EQ(r.byArena[1].key, "Arena02");
    EXPECT_NEAR(r.byArena[1].meanKills, 2, 1e-9);
}

TEST(SimulatorSummary, ThePlayersTimeOffScreenByArenaAndRoundsUnarmedBesideAGunOverTheLimit) {
    const Report r = Summarise(TableWithThePlayersTimes(), 180);
    EXPECT_EQ(r.unarmedBesideGun, 2);
    EXPECT_NEAR(r.offScreenShare, 21.0 / 410, 1e-9);
    ASSERT_EQ(r.byArena.size(), 3u);
    EXPECT_NEAR(r.byArena[0].offScreenShare, 3.0 / 30, 1e-9);
    EXPECT_NEAR(r.byArena[1].offScreenShare, 18.0 / 270, 1e-9);
    EXPECT_NEAR(r.byArena[2].offScreenShare, 0, 1e-9);
    const std::string table = FormatTable(r);
    EXPECT_NE(table.find("off screen 5.1% of the round time; unarmed over 20 s beside a free gun in 2 rounds (22.2%)"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("6.7%"), std::string::npos) << table;
    const Json j = ToJson(r);
    EXPECT_EQ(j["player"]["roundsUnarmedBesideGun"], 2);
    EXPECT_NEAR(j["byArena"][1]["offScreenShare"].get<double>(), 18.0 / 270, 1e-9);
}

TEST(SimulatorSummary, RoundsToKnockoutVictoriesCountFromAfterOnboardingAndTreatMissingAsBeyond) {
    const Report r = Summarise(Table(), 180);
    ASSERT_EQ(r.knockouts.size(), 3u);
    // Run 0: first victory on its third round after onboarding, second on its fifth.
    EXPECT_EQ(r.knockouts[0].runsReaching, 1);
    EXPECT_EQ(r.knockouts[0].runs, 2);
    // One of two runs got there: the median sits between 3 and never.
    EXPECT_LT(r.knockouts[0].median, 0);
    EXPECT_EQ(r.knockouts[2].runsReaching, 0);

    std::vector<RoundResult> both = Table();
    both.push_back(Round(1, 4, 1, "Arena02", Outcome::Won, 30, 3, 50, true));  // run 1: its second after onboarding
    const Report r2 = Summarise(both, 180);
    EXPECT_EQ(r2.knockouts[0].runsReaching, 2);
    EXPECT_NEAR(r2.knockouts[0].median, 2.5, 1e-9);
    EXPECT_EQ(r2.knockouts[1].runsReaching, 1);
}

TEST(SimulatorSummary, UpgradeLevelsAreTakenFromEachRunsLastRound) {
    std::vector<RoundResult> rounds = Table();
    for (auto& r : rounds)
        if (r.run == 0) r.damageLevel = r.round;  // 6 on its last round
    rounds[0].healthLevel = 4;                    // run 1's last round (round 3)
    const Report r = Summarise(rounds, 180);
    ASSERT_EQ(r.upgrades.size(), 3u);
    EXPECT_EQ(r.upgrades[0].name, "damage");
    EXPECT_EQ(r.upgrades[0].max, 6);
    EXPECT_NEAR(r.upgrades[0].mean, 3, 1e-9);
    EXPECT_EQ(r.upgrades[1].max, 4);
    EXPECT_EQ(r.upgrades[2].max, 0);
}

// Table(): three lost rounds, of 50, 5 and 15 s, in nine rounds of 410 s in all.
TEST(SimulatorSummary, LostRoundsLostUnarmedCountOnlyLostRoundsAndArmedTimeIsAShareOfAllPlay) {
    std::vector<RoundResult> rounds = Table();
    for (RoundResult& r : rounds) {
        r.armedSeconds = r.seconds / 2;
        // A won or capped round marked unarmed does not count: only losses do.
        r.lostUnarmed = r.outcome != Outcome::Lost || r.seconds < 10;
    }
    const Report r = Summarise(rounds, 180);
    EXPECT_EQ(r.lost, 3);
    EXPECT_EQ(r.lostUnarmed, 1);
    EXPECT_NEAR(r.lostUnarmedShare(), 1.0 / 3, 1e-9);
    EXPECT_NEAR(r.armedShare, 0.5, 1e-9);
    EXPECT_NE(FormatTable(r).find("lost unarmed: 33.3% of 3 lost rounds; a gun in hand 50.0% of the time played"),
              std::string::npos)
        << FormatTable(r);
    EXPECT_EQ(ToJson(r)["lostRounds"]["unarmed"], 1);
    const Report none = Summarise({}, 180);
    EXPECT_EQ(none.lostUnarmedShare(), 0);
    EXPECT_EQ(none.armedShare, 0);
}

TEST(SimulatorSummary, RoundsSurviveTheirJsonLineAndOddLinesAreRefused) {
    for (const RoundResult& r : TableWithThePlayersTimes()) {
        RoundResult back;
        ASSERT_TRUE(FromJson(ToJson(r), back));
        EXPECT_EQ(ToJson(back), ToJson(r));
    }
    RoundResult out;
    EXPECT_FALSE(FromJson(Json::parse(R"({"done": 3})"), out));
    Json wrong = ToJson(Table()[0]);
    wrong["outcome"] = "drawn";
    EXPECT_FALSE(FromJson(wrong, out));
    EXPECT_FALSE(FromJson(Json("text"), out));
}

TEST(SimulatorSummary, TableAndJsonCarryTheFigures) {
    const Report r = Summarise(Table(), 180);
    const std::string table = FormatTable(r);
    EXPECT_NE(table.find("9 rounds in 2 runs"), std::string::npos) << table;
    EXPECT_NE(table.find("median 30.0 s"), std::string::npos) << table;
    EXPECT_NE(table.find("Arena03"), std::string::npos) << table;
    const Json j = ToJson(r);
    EXPECT_EQ(j["capped"], 1);
    EXPECT_EQ(j["byLevel"].size(), 3u);
    EXPECT_TRUE(j["knockoutVictories"][0]["medianRounds"].is_null());
    EXPECT_NEAR(j["roundSeconds"]["p50"].get<double>(), 30, 1e-9);
}

}  // namespace
}  // namespace skyknock::sim
