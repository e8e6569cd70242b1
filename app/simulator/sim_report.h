#pragma once
// What the balance simulator records of each round and what it makes of many: win rates by
// level and arena, round lengths, kills, coins, knockout victories and upgrades. Pure data, so
// the figures can be checked on made-up rounds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json_fwd.h"

namespace skyknock::sim {

using sk::Json;

enum class Outcome { Won, Lost, Capped };

struct RoundResult {
    int run = 0;    // the tournament (career) the round belongs to, by index
    int round = 1;  // its place in that run, from 1
    int level = 0;  // the player's level as the round started
    std::string arena;
    bool onboarding = false;  // the very first round of a new player
    Outcome outcome = Outcome::Lost;
    bool knockout = false;  // a won round that won the whole tournament
    double seconds = 0;     // game time from the start of play to the end (the cap when capped)
    int kills = 0;          // opponents the player knocked out
    int deaths = 0;         // times the player was knocked out
    int coins = 0;          // coins gained over the round and its end
    int healthLeft = 0;     // the player's health at the end
    int damageDealt = 0;    // health the opponents lost, to anyone
    // Whether the player held a gun in the last frame before it lost the round (false for a
    // round not lost), and the seconds of play it held one.
    bool lostUnarmed = false;
    double armedSeconds = 0;
    double offScreenSeconds = 0;         // of `seconds`, the player's fighter off the screen
    double longestUnarmedBesideGun = 0;  // longest stretch unarmed while a free gun lay in the arena
    // Upgrade levels after the round.
    int damageLevel = 0, healthLevel = 0, moneyLevel = 0;
};

// The round as one line of JSON and back; false when the text is not a round.
Json ToJson(const RoundResult& r);
bool FromJson(const Json& j, RoundResult& out);

// The p-th percentile (0..100) of `values` by linear interpolation between the nearest ranks;
// 0 for none.
double Percentile(std::vector<double> values, double p);

struct Rate {
    int rounds = 0, won = 0;
    double winRate() const { return rounds ? static_cast<double>(won) / rounds : 0; }
};

struct GroupRow {
    std::string key;  // the level as text, or the arena's name
    int level = 0;
    Rate rate;
    int capped = 0;
    double medianSeconds = 0, p10Seconds = 0, p90Seconds = 0;
    double meanKills = 0;
    double offScreenShare = 0;  // of the rounds' time, the player's fighter off the screen
};

// A player unarmed this long while a gun lies free has not understood that guns are picked up.
inline constexpr double kUnarmedBesideGunLimit = 20;

// Rounds to the n-th knockout victory after the onboarding round, over the runs.
struct KnockoutRow {
    int nth = 1;
    int runsReaching = 0;
    int runs = 0;
    // Over every run, counting a run that never got there as beyond its last round: the median
    // is unknown (negative) when fewer than half got there.
    double median = -1;
    double p90 = -1;
};

struct UpgradeRow {
    std::string name;
    double mean = 0;
    int max = 0;
};

struct Report {
    int runs = 0;
    int rounds = 0;
    int capped = 0;
    double capSeconds = 0;
    Rate all, onboarding, early;
    Rate onboardingFirstTry;  // runs (seeds) whose very first round was won  // early: the first tournament's rounds (level 1), after onboarding
    double secondsP10 = 0, secondsP50 = 0, secondsP90 = 0;
    double killsPerRound = 0, deathsPerRound = 0, coinsPerRound = 0, damagePerRound = 0;
    double healthLeftWhenWon = 0;  // the player's mean health at the end of a won round
    int lost = 0, lostUnarmed = 0;  // rounds lost, and of them lost with no gun in hand
    double armedShare = 0;          // the share of all play with a gun in hand
    double lostUnarmedShare() const { return lost ? static_cast<double>(lostUnarmed) / lost : 0; }
    double offScreenShare = 0;     // of all rounds' time, the player's fighter off the screen
    int unarmedBesideGun = 0;      // rounds unarmed longer than kUnarmedBesideGunLimit beside a free gun
    std::vector<GroupRow> byLevel, byArena;
    std::vector<KnockoutRow> knockouts;
    std::vector<UpgradeRow> upgrades;  // at the end of each run
    double cappedShare() const { return rounds ? static_cast<double>(capped) / rounds : 0; }
};

// `rounds` in any order; runs are told apart by their index.
Report Summarise(const std::vector<RoundResult>& rounds, double capSeconds);

// The table for the terminal.
std::string FormatTable(const Report& report);
Json ToJson(const Report& report);

}  // namespace skyknock::sim
