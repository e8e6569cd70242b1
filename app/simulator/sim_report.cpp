/*
 * Turns a pile of played rounds into one set of figures, then prints those figures as a text table
 * or as JSON. Summarise does the arithmetic in one call: it sorts a copy of the rounds by run and
 * place, sorts them into buckets by level, arena and run, and fills a Report from the buckets.
 * FormatTable and the Report's ToJson only read that Report, so a new figure has to be computed in
 * Summarise first and then added to both. The RoundResult pair, ToJson and FromJson, carries
 * single rounds between processes and files and has to agree on key names. No state is kept
 * between calls.
 */
#include "app/simulator/sim_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "engine/core/json.h"

namespace skyknock::sim {

namespace {

// These three words are the stored form of an outcome, and FromJson compares against the same
// ones, so a change here has to be made there too. The return after the switch covers a value
// outside the enum.
const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
        case Outcome::Capped: return "capped";
    }
    return "lost";
}

// Adds up what `pick` takes from each round in double, so whole-number fields such as kills keep
// their fraction: 1 and 2 kills give 1.5. No rounds give 0 instead of a division by zero.
template <class T>
double Mean(const std::vector<RoundResult>& rounds, T pick) {
    if (rounds.empty()) return 0;
    double sum = 0;
    for (const auto& r : rounds) sum += pick(r);
    return sum / static_cast<double>(rounds.size());
}

// A capped round raises `rounds` but not `won`, so it weighs on the win rate as a loss does: one
// won, one lost and two capped give 25%.
void Count(Rate& rate, const RoundResult& r) {
    ++rate.rounds;
    if (r.outcome == Outcome::Won) ++rate.won;
}

// Divides total time by total time, so long rounds weigh more than short ones. With 10 of 20 s off
// screen in one round and 0 of 80 s in another the share is 10/100 = 0.1, where a mean of the two
// shares would give 0.25.
double OffScreenShare(const std::vector<RoundResult>& rounds) {
    double off = 0, played = 0;
    for (const auto& r : rounds) {
        off += r.offScreenSeconds;
        played += r.seconds;
    }
    return played > 0 ? off / played : 0;
}

// Makes one row of the level or arena table from that bucket's rounds. Arena rows pass level 0,
// and their `key` is what names them. Percentile sorts its own copy, so `seconds` can be handed to
// it three times.
GroupRow Group(std::string key, int level, const std::vector<RoundResult>& rounds) {
    GroupRow row;
    row.key = std::move(key);
    row.level = level;
    std::vector<double> seconds;
    for (const auto& r : rounds) {
        Count(row.rate, r);
        if (r.outcome == Outcome::Capped) ++row.capped;
        seconds.push_back(r.seconds);
    }
    row.medianSeconds = Percentile(seconds, 50);
    row.p10Seconds = Percentile(seconds, 10);
    row.p90Seconds = Percentile(seconds, 90);
    row.meanKills = Mean(rounds, [](const RoundResult& r) { return r.kills; });
    row.offScreenShare = OffScreenShare(rounds);
    return row;
}

// Takes a share from 0 to 1, not a percentage: 0.256 becomes "25.6%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
    return text;
}

// The precision comes in through the `*` of the format, so `decimals` must stand before `v` in the
// argument list.
std::string Number(double v, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Rounds to a knockout victory as text: unknown medians say how far the runs went.
std::string Rounds(double v) { return v < 0 ? "not reached" : Number(v, 1); }

}  // namespace

// The outcome is written as a word and not as its enum number, so reordering the enum does not
// change what stored rounds mean. Every key here is required by FromJson: adding a field to both
// makes rounds written earlier unreadable.
Json ToJson(const RoundResult& r) {
    return Json{{"run", r.run},
                {"round", r.round},
                {"level", r.level},
                {"arena", r.arena},
                {"onboarding", r.onboarding},
                {"outcome", OutcomeName(r.outcome)},
                {"knockout", r.knockout},
                {"seconds", r.seconds},
                {"kills", r.kills},
                {"deaths", r.deaths},
                {"coins", r.coins},
                {"healthLeft", r.healthLeft},
                {"damageDealt", r.damageDealt},
                {"lostUnarmed", r.lostUnarmed},
                {"armedSeconds", r.armedSeconds},
                {"offScreenSeconds", r.offScreenSeconds},
                {"longestUnarmedBesideGun", r.longestUnarmedBesideGun},
                {"damageLevel", r.damageLevel},
                {"healthLevel", r.healthLevel},
                {"moneyLevel", r.moneyLevel}};
}

// Strict about presence: `at` throws on a missing key and `get` on a value of the wrong kind, and
// both end as false through the catch. The round is built in a local, so `out` keeps its old value
// on every failure.
bool FromJson(const Json& j, RoundResult& out) {
    if (!j.is_object()) return false;
    try {
        RoundResult r;
        r.run = j.at("run").get<int>();
        r.round = j.at("round").get<int>();
        r.level = j.at("level").get<int>();
        r.arena = j.at("arena").get<std::string>();
        r.onboarding = j.at("onboarding").get<bool>();
        // An unknown word refuses the round. RoundResult starts out as Lost, so letting the word
        // pass would quietly add a loss to the figures.
        const std::string outcome = j.at("outcome").get<std::string>();
        if (outcome == "won") r.outcome = Outcome::Won;
        else if (outcome == "lost") r.outcome = Outcome::Lost;
        else if (outcome == "capped") r.outcome = Outcome::Capped;
        else return false;
        r.knockout = j.at("knockout").get<bool>();
        r.seconds = j.at("seconds").get<double>();
        r.kills = j.at("kills").get<int>();
        r.deaths = j.at("deaths").get<int>();
        r.coins = j.at("coins").get<int>();
        r.healthLeft = j.at("healthLeft").get<int>();
        r.damageDealt = j.at("damageDealt").get<int>();
        r.lostUnarmed = j.at("lostUnarmed").get<bool>();
        r.armedSeconds = j.at("armedSeconds").get<double>();
        r.offScreenSeconds = j.at("offScreenSeconds").get<double>();
        r.longestUnarmedBesideGun = j.at("longestUnarmedBesideGun").get<double>();
        r.damageLevel = j.at("damageLevel").get<int>();
        r.healthLevel = j.at("healthLevel").get<int>();
        r.moneyLevel = j.at("moneyLevel").get<int>();
        out = std::move(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the values by copy because it sorts them. The rank runs from 0 to n-1 and may fall between
// two values: for 10, 20, 30, 40 and p 50 it is 0.5 * 3 = 1.5, halfway from 20 to 30, so the
// result is 25. For p 90 it is 2.7, which gives 37.
double Percentile(std::vector<double> values, double p) {
    // Has to come before the rank: size() is unsigned, so size() - 1 on an empty list would wrap
    // to a huge number.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(rank));
    // At p 100, or with a single value, `below` is already the last index, and one more would read
    // past the end.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

// The rounds may come in any order, for instance interleaved from several workers, so a copy is
// sorted by run and then by place in the run. What follows leans on that order: the front of a
// run's list is its first round, the back its last, and counting along it counts rounds as they
// were played. Repeated rounds are not looked for here and would count twice.
Report Summarise(const std::vector<RoundResult>& input, double capSeconds) {
    std::vector<RoundResult> rounds = input;
    std::sort(rounds.begin(), rounds.end(), [](const RoundResult& a, const RoundResult& b) {
        return a.run != b.run ? a.run < b.run : a.round < b.round;
    });
    Report report;
    report.capSeconds = capSeconds;
    report.rounds = static_cast<int>(rounds.size());
    std::vector<double> seconds;
    std::map<int, std::vector<RoundResult>> byLevel;
    std::map<std::string, std::vector<RoundResult>> byArena;
    // Holds pointers into `rounds`, while the level and arena buckets hold copies. `rounds` must
    // therefore not be sorted, grown or moved from once this map is being filled.
    std::map<int, std::vector<const RoundResult*>> byRun;
    for (const auto& r : rounds) {
        Count(report.all, r);
        // A round goes to at most one of these two: an onboarding round at level 1 counts as
        // onboarding and not as early, and later rounds at level 2 and up count only in `all`.
        if (r.onboarding) Count(report.onboarding, r);
        else if (r.level == 1) Count(report.early, r);
        if (r.outcome == Outcome::Capped) ++report.capped;
        seconds.push_back(r.seconds);
        byLevel[r.level].push_back(r);
        // A round without an arena name gets a visible key, so its table row does not start with a
        // blank.
        byArena[r.arena.empty() ? "(none)" : r.arena].push_back(r);
        byRun[r.run].push_back(&r);
    }
    report.runs = static_cast<int>(byRun.size());
    // A run's list is created by its first push_back, so front() exists for every entry. Only that
    // first round is looked at: a run that loses onboarding once and then wins it adds one lost
    // first try here, but two rounds and one win to `onboarding`. Runs whose first round is not
    // onboarding are left out.
    for (const auto& [run, list] : byRun)
        if (list.front()->onboarding) Count(report.onboardingFirstTry, *list.front());
    report.secondsP10 = Percentile(seconds, 10);
    report.secondsP50 = Percentile(seconds, 50);
    report.secondsP90 = Percentile(seconds, 90);
    report.killsPerRound = Mean(rounds, [](const RoundResult& r) { return r.kills; });
    report.deathsPerRound = Mean(rounds, [](const RoundResult& r) { return r.deaths; });
    report.coinsPerRound = Mean(rounds, [](const RoundResult& r) { return r.coins; });
    report.damagePerRound = Mean(rounds, [](const RoundResult& r) { return r.damageDealt; });
    {
        // Health left in lost and capped rounds adds nothing, and the sum is divided by the won
        // rounds alone. Wins with 40 and 60 health beside a loss give 50.
        double sum = 0;
        for (const auto& r : rounds) sum += r.outcome == Outcome::Won ? r.healthLeft : 0;
        report.healthLeftWhenWon = report.all.won ? sum / report.all.won : 0;
    }
    {
        double armed = 0, played = 0;
        for (const auto& r : rounds) {
            armed += r.armedSeconds;
            played += r.seconds;
            // The time totals above take in every round, so they must stay ahead of this line.
            // Below it only lost rounds count; a capped round is not one of them.
            if (r.outcome != Outcome::Lost) continue;
            ++report.lost;
            if (r.lostUnarmed) ++report.lostUnarmed;
        }
        report.armedShare = played > 0 ? armed / played : 0;
    }
    report.offScreenShare = OffScreenShare(rounds);
    // The comparison is strict: a stretch of exactly the limit does not count.
    report.unarmedBesideGun = static_cast<int>(std::count_if(rounds.begin(), rounds.end(), [](const RoundResult& r) {
        return r.longestUnarmedBesideGun > kUnarmedBesideGunLimit;
    }));
    // The map is keyed by number, so level 10 comes after level 9 and not after level 1 as it
    // would with text keys. Arenas come out in the order of their names.
    for (const auto& [level, list] : byLevel) report.byLevel.push_back(Group(std::to_string(level), level, list));
    for (const auto& [arena, list] : byArena) report.byArena.push_back(Group(arena, 0, list));

    // Rounds to the n-th knockout victory, counted from the first round after onboarding.
    for (int nth = 1; nth <= 3; ++nth) {
        KnockoutRow row;
        row.nth = nth;
        row.runs = report.runs;
        // One entry per run, whether it got to the n-th victory or not, so the percentiles speak
        // for all runs and not just the successful ones.
        std::vector<double> counts;
        for (const auto& [run, list] : byRun) {
            // Walks one run in playing order, counting the rounds outside onboarding until the
            // n-th knockout. For onboarding, won, knockout, lost, knockout the first victory is
            // reached at 2 and the second at 4.
            int played = 0, victories = 0;
            double reachedAt = -1;
            for (const RoundResult* r : list) {
                if (r->onboarding) continue;
                ++played;
                // The && matters: `victories` goes up only on a knockout round, and the match is
                // tested after the increment.
                if (r->knockout && ++victories == nth) {
                    reachedAt = played;
                    break;
                }
            }
            if (reachedAt > 0) ++row.runsReaching;
            // Infinity sorts behind every real count, which places a run that never got there
            // beyond the others without inventing a number for it.
            counts.push_back(reachedAt > 0 ? reachedAt : std::numeric_limits<double>::infinity());
        }
        // Without runs the row keeps its -1, meaning unknown. Percentile would return 0 for the
        // empty list, which would read as a victory reached after no rounds.
        if (!counts.empty()) {
            const double median = Percentile(counts, 50), p90 = Percentile(counts, 90);
            // Tests for finite and not just for infinity, since interpolating between two infinite
            // counts gives NaN. With counts 2, 4, 6 and infinity the median is 5, while p90 falls
            // between 6 and infinity and is stored as -1.
            row.median = std::isfinite(median) ? median : -1;
            row.p90 = std::isfinite(p90) ? p90 : -1;
        }
        report.knockouts.push_back(row);
    }

    // Pairs a report name with a pointer to the round's field, so one loop serves the three
    // upgrades. A further upgrade needs only another entry in the list below.
    struct Upgrade {
        const char* name;
        int RoundResult::*level;
    };
    for (const Upgrade u : {Upgrade{"damage", &RoundResult::damageLevel}, Upgrade{"health", &RoundResult::healthLevel},
                            Upgrade{"income", &RoundResult::moneyLevel}}) {
        UpgradeRow row;
        row.name = u.name;
        double sum = 0;
        for (const auto& [run, list] : byRun) {
            // Levels are recorded after a round, so the last round of the run holds the level the
            // run ended with.
            const int last = list.back()->*u.level;
            sum += last;
            row.max = std::max(row.max, last);
        }
        row.mean = byRun.empty() ? 0 : sum / static_cast<double>(byRun.size());
        report.upgrades.push_back(row);
    }
    return report;
}

// Lines are built one at a time in a shared buffer. snprintf cuts a line that would not fit its
// 256 bytes instead of writing past it. The c_str() pointers of temporary strings hold until the
// snprintf call they are passed to has ended, so they must not be stored first.
std::string FormatTable(const Report& r) {
    std::string out;
    // Copies the text into `out`, which is what lets `buf` be filled again straight after.
    auto line = [&](const std::string& text) { out += text + "\n"; };
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d rounds in %d runs; won %s, capped at %.0f s: %d (%s)", r.rounds, r.runs,
                  Percent(r.all.winRate()).c_str(), r.capSeconds, r.capped, Percent(r.cappedShare()).c_str());
    line(buf);
    std::snprintf(buf, sizeof buf,
                  "onboarding round won at the first try: %s of %d seeds (%s of %d tries); first tournament (level 1) "
                  "rounds won: %s of %d",
                  Percent(r.onboardingFirstTry.winRate()).c_str(), r.onboardingFirstTry.rounds,
                  Percent(r.onboarding.winRate()).c_str(), r.onboarding.rounds, Percent(r.early.winRate()).c_str(),
                  r.early.rounds);
    line(buf);
    std::snprintf(buf, sizeof buf, "round length: p10 %.1f s, median %.1f s, p90 %.1f s", r.secondsP10, r.secondsP50,
                  r.secondsP90);
    line(buf);
    std::snprintf(buf, sizeof buf,
                  "per round: %.2f kills, %.2f deaths, %.1f coins, %.0f damage to opponents; health left after a win: %.0f",
                  r.killsPerRound, r.deathsPerRound, r.coinsPerRound, r.damagePerRound, r.healthLeftWhenWon);
    line(buf);
    std::snprintf(buf, sizeof buf, "lost unarmed: %s of %d lost rounds; a gun in hand %s of the time played",
                  Percent(r.lostUnarmedShare()).c_str(), r.lost, Percent(r.armedShare).c_str());
    line(buf);
    std::snprintf(buf, sizeof buf,
                  "the player: off screen %s of the round time; unarmed over %.0f s beside a free gun in %d rounds (%s)",
                  Percent(r.offScreenShare).c_str(), kUnarmedBesideGunLimit, r.unarmedBesideGun,
                  Percent(r.rounds ? static_cast<double>(r.unarmedBesideGun) / r.rounds : 0).c_str());
    line(buf);
    line("");
    // The heading and the rows use the same column widths, so a width changed in one format has to
    // be changed in the other. An arena name longer than 16 characters is not cut and pushes its
    // row to the right.
    auto groups = [&](const char* title, const std::vector<GroupRow>& rows) {
        std::snprintf(buf, sizeof buf, "%-16s %7s %8s %7s %9s %7s %11s", title, "rounds", "won", "capped", "median s",
                      "kills", "off screen");
        line(buf);
        for (const auto& g : rows) {
            std::snprintf(buf, sizeof buf, "%-16s %7d %8s %7d %9.1f %7.2f %11s", g.key.c_str(), g.rate.rounds,
                          Percent(g.rate.winRate()).c_str(), g.capped, g.medianSeconds, g.meanKills,
                          Percent(g.offScreenShare).c_str());
            line(buf);
        }
        line("");
    };
    groups("level", r.byLevel);
    groups("arena", r.byArena);
    std::snprintf(buf, sizeof buf, "%-24s %8s %8s %8s", "knockout victory", "reached", "median", "p90");
    line(buf);
    for (const auto& k : r.knockouts) {
        // The number endings cover 1 to 3, the range Summarise produces. "%4d/%-3d" takes 4 + 1 +
        // 3 = 8 places, the width of the "reached" heading.
        std::snprintf(buf, sizeof buf, "%-24s %4d/%-3d %8s %8s",
                      (std::to_string(k.nth) + (k.nth == 1 ? "st" : k.nth == 2 ? "nd" : "rd") + " (rounds to it)").c_str(),
                      k.runsReaching, k.runs, Rounds(k.median).c_str(), Rounds(k.p90).c_str());
        line(buf);
    }
    line("");
    std::snprintf(buf, sizeof buf, "%-24s %8s %8s", "upgrade level at the end", "mean", "max");
    line(buf);
    for (const auto& u : r.upgrades) {
        std::snprintf(buf, sizeof buf, "%-24s %8.2f %8d", u.name.c_str(), u.mean, u.max);
        line(buf);
    }
    return out;
}

// Shares and rates are written as fractions from 0 to 1, where the table shows percentages. The
// single rounds are not part of this object.
Json ToJson(const Report& r) {
    auto rate = [](const Rate& x) { return Json{{"rounds", x.rounds}, {"won", x.won}, {"winRate", x.winRate()}}; };
    // `level` picks both the key's name and its type: level rows carry a number, arena rows a
    // text.
    auto groups = [&](const std::vector<GroupRow>& rows, bool level) {
        Json list = Json::array();
        for (const auto& g : rows) {
            Json row{{level ? "level" : "arena", level ? Json(g.level) : Json(g.key)},
                     {"rounds", g.rate.rounds},
                     {"won", g.rate.won},
                     {"winRate", g.rate.winRate()},
                     {"capped", g.capped},
                     {"medianSeconds", g.medianSeconds},
                     {"meanKills", g.meanKills},
                     {"offScreenShare", g.offScreenShare}};
            list.push_back(std::move(row));
        }
        return list;
    };
    // An unknown median or p90, negative in the row, is written as null, so that a reader cannot
    // take -1 for a number of rounds.
    Json knockouts = Json::array();
    for (const auto& k : r.knockouts)
        knockouts.push_back({{"nth", k.nth},
                             {"runsReaching", k.runsReaching},
                             {"runs", k.runs},
                             {"medianRounds", k.median < 0 ? Json(nullptr) : Json(k.median)},
                             {"p90Rounds", k.p90 < 0 ? Json(nullptr) : Json(k.p90)}});
    // An object keyed by upgrade name, unlike the lists above, so a reader can look an upgrade up
    // directly; two rows of the same name would overwrite each other.
    Json upgrades = Json::object();
    for (const auto& u : r.upgrades) upgrades[u.name] = {{"meanLevel", u.mean}, {"maxLevel", u.max}};
    return Json{{"runs", r.runs},
                {"rounds", r.rounds},
                {"capSeconds", r.capSeconds},
                {"capped", r.capped},
                {"cappedShare", r.cappedShare()},
                {"all", rate(r.all)},
                {"onboarding", rate(r.onboarding)},
                {"onboardingFirstTry", rate(r.onboardingFirstTry)},
                {"firstTournament", rate(r.early)},
                {"roundSeconds", {{"p10", r.secondsP10}, {"p50", r.secondsP50}, {"p90", r.secondsP90}}},
                {"perRound",
                 {{"kills", r.killsPerRound},
                  {"deaths", r.deathsPerRound},
                  {"coins", r.coinsPerRound},
                  {"damageToOpponents", r.damagePerRound}}},
                {"healthLeftWhenWon", r.healthLeftWhenWon},
                {"lostRounds", {{"rounds", r.lost}, {"unarmed", r.lostUnarmed}, {"unarmedShare", r.lostUnarmedShare()}}},
                {"armedShare", r.armedShare},
                {"player",
                 {{"offScreenShare", r.offScreenShare},
                  {"unarmedBesideGunLimitSeconds", kUnarmedBesideGunLimit},
                  {"roundsUnarmedBesideGun", r.unarmedBesideGun}}},
                {"byLevel", groups(r.byLevel, true)},
                {"byArena", groups(r.byArena, false)},
                {"knockoutVictories", knockouts},
                {"upgradesAtEnd", upgrades}};
}

}  // namespace skyknock::sim
