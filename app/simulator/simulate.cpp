/*
 * Plays many seeded runs of the game without a window and turns their rounds into a table, a JSON
 * file and a chart. SimulateMain checks the command line, then either merges finished parts or
 * calls Simulate, which hands run indices to a pool of workers. Each worker plays one run at a
 * time through PlayRun and sends its rounds back as lines of JSON, which Simulate collects and
 * puts in run order. Within a run the rounds share one world, so coins, levels and the shop hand
 * carry over from round to round. Seeds depend on the study seed, the run index and the round
 * number, not on which worker plays.
 */
#include "app/simulator/simulate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "game/host/pilot_seat.h"
#include "game/host/player_watch.h"
#include "game/host/progress.h"
#include "game/host/round_watcher.h"
#include "pilots/pilot_catalog.h"
#include "app/game_session.h"
#include "app/simulator/run_pool.h"
#include "app/simulator/sim_chart.h"
#include "app/simulator/sim_study.h"
#include "app/window_app.h"
#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace skyknock::sim {

namespace fs = std::filesystem;

namespace {

// The game advances in fixed steps of a sixtieth of a second, whatever the wall clock does, so a
// loaded machine plays slower but in the same steps.
constexpr float kDt = 1.0f / 60.0f;
// A round that has not begun after this much game time (a screen nobody could press through)
// is stopped as capped too.
constexpr double kStartLimit = 60;
// A round's end screens not pressed through in this much game time are left by starting anew.
constexpr double kScreensLimit = 60;

// One new player's run of rounds, in a world of its own. Calls `report` after each round.
struct Run {
    // A fresh temporary data folder: a new player.
    host::Boot boot;
    // Game time over the whole run, end screens included; PlayRun sends it with the "done" line.
    double stepped = 0;
    // The player's hand on the screens, for the whole run: it remembers the shop's prices.
    std::unique_ptr<pilots::ScreenHand> hand;
    // Members are destroyed in reverse order, so the seat and the hand go before the world that
    // `boot` owns.
    host::PilotSeat seat;

    sk::World& world() { return boot.world(); }

    // The data folder is set before Start, so the game boots on the new player's folder. The
    // overrides go in before the first scene loads, so that scene is already built from the
    // changed data. After false the run cannot be played.
    bool Open(const SimulateOptions& options, const fs::path& contentRoot, uint64_t seed, std::string* error) {
        if (!boot.UseTemporaryDataFolder(error)) return false;
        host::BootSettings settings;
        settings.content = contentRoot;
        settings.seed = seed;
        settings.beforeFirstScene = [&](sk::World& w, std::string* e) { return ApplyOverrides(w, options.overrides, e); };
        if (!boot.Start(settings, error)) {
            if (!boot.problems().empty()) *error += " (first: " + boot.problems().front() + ")";
            return false;
        }
        // Lives as long as the run because each round's pilot is handed a reference to it.
        hand = std::make_unique<pilots::ScreenHand>(options.spending);
        InstallHeadlessPresentation(world());
        return true;
    }

    void Step() {
        world().Step(kDt);
        stepped += kDt;
    }

    // False, with `error` set, when the round cannot be followed.
    bool PlayRound(const std::string& pilotName, int index, int roundNumber, uint64_t seed, double cap, RoundResult& r,
                   std::string* error) {
        r = {};
        r.run = index;
        r.round = roundNumber;
        // Level and onboarding are read before the round is played, since its result may move the
        // player on.
        r.level = host::ReadProgress(world()).level;
        r.onboarding = host::InOnboarding(world());
        int coinsBefore = host::ReadProgress(world()).coins;
        host::RoundWatcher watcher;
        if (!watcher.Watch(world(), error)) return false;
        using End = host::RoundWatcher::End;

        // A new pilot for each round with the round's own seed; only the hand is carried over.
        const std::unique_ptr<host::Pilot> pilot = pilots::MakePilot(pilotName, seed, *hand);
        // Serves below as the sign that the round's scene is still there: while it tests true
        // after the round, the end screens have not been left.
        sk::Ref<sk::GameObject> scene = world().Find(host::names::kGameCanvas);  // this round's game scene
        // Negative means play has not begun; the start screen is still up.
        double startedAt = -1;
        const double begun = world().clock().frameTime;
        bool capped = false;
        bool armed = false;  // in the last frame played
        host::PlayerWatch player;
        while (!watcher.ended()) {
            // The pilot acts first and the world then takes one step, so each frame is played with
            // the input just given.
            seat.Play(world(), *pilot);
            Step();
            const double now = world().clock().frameTime;
            if (startedAt < 0 && watcher.started()) {
                startedAt = now;
                r.arena = host::RoundWatcher::Arena(world());
                coinsBefore = host::ReadProgress(world()).coins;  // after the start screen's spending
            }
            // Frames before the start and the frame that ends the round are not sampled. `armed`
            // therefore keeps the state from the last frame of actual play, which is what
            // lostUnarmed needs.
            if (startedAt >= 0 && !watcher.ended()) {
                armed = host::RoundWatcher::PlayerArmed(world());
                if (armed) r.armedSeconds += kDt;
                player.Sample(world(), kDt);
            }
            // Two limits: the cap counts from the start of play, the start limit from the call.
            // With a cap of 180, play begun at 4 s is stopped at 184 s, and a start screen that
            // never gives way is left after 60 s.
            if ((startedAt >= 0 && now - startedAt >= cap) || (startedAt < 0 && now - begun >= kStartLimit)) {
                capped = true;
                break;
            }
        }
        // A capped round counts as exactly the cap, without the part of a frame by which the last
        // step may pass it.
        r.seconds = capped ? cap : world().clock().frameTime - startedAt;
        // Still empty when the round was capped before play began.
        if (r.arena.empty()) r.arena = host::RoundWatcher::Arena(world());
        const End end = watcher.end();
        r.outcome = capped ? Outcome::Capped : end == End::Lost ? Outcome::Lost : Outcome::Won;
        // A knock-out in the onboarding round is a win but is not counted as a knock-out victory.
        r.knockout = end == End::KnockoutVictory && !r.onboarding;
        r.deaths = end == End::Lost ? 1 : 0;
        r.lostUnarmed = r.outcome == Outcome::Lost && !armed;
        // Taken before the end screens are played through, because those steps move the world on.
        const host::RoundWatcher::Fighters fighters = host::RoundWatcher::Tally(world());
        r.healthLeft = fighters.playerHealth;
        r.damageDealt = fighters.damageDealt;
        r.offScreenSeconds = player.offScreenSeconds();
        r.longestUnarmedBesideGun = player.longestUnarmedBesideGun();
        // The pilot presses on through the end screens (the board, the win scene, an ad) to the
        // next start screen, as a person would.
        const double ended = world().clock().frameTime;
        while (!capped && scene && world().clock().frameTime - ended < kScreensLimit) seat.Play(world(), *pilot), Step();
        r.kills = watcher.kills();  // knock-outs heard on the end screens too
        watcher.Stop();
        // Read after the end screens, so coins paid out there count. With 120 coins, 50 spent on
        // the start screen and 100 at the end, coinsBefore is 70 and the round earned 30.
        const host::Progress after = host::ReadProgress(world());
        r.coins = after.coins - coinsBefore;
        r.damageLevel = after.damage;
        r.healthLevel = after.health;
        r.moneyLevel = after.income;
        seat.Release(world());
        // A capped round, or end screens nobody could press through, are left by starting anew.
        if (scene && !capped) {
            // The labels still on screen, each in quotes and separated by commas, to show in the
            // log where the pilot got stuck.
            std::string shown;
            for (const host::SeenButton& b : seat.view().buttons()) shown += (shown.empty() ? "\"" : ", \"") + b.label + "\"";
            sk::log::Error("simulate: run {} round {}: the end screens were not pressed through in {:.0f} s (showing {})",
                           index, roundNumber, kScreensLimit, shown.empty() ? "no button" : shown);
        }
        // The game scene is still up, so scene 0 is loaded and stepped once; the next round then
        // begins from there and not from the middle of this one.
        if (scene) {
            world().scenes().LoadScene(0);
            Step();
        }
        return true;
    }
};

// Plays run `index` in this process, writing one line of JSON per round and one for the finished
// run to `out`.
int PlayRun(const SimulateOptions& options, const fs::path& contentRoot, int32_t index, int out) {
    // The run's seed comes from its index in the whole study, so a shard plays a run just as a
    // single machine would.
    const uint64_t seed = RunSeed(options.seed, index);
    std::string error;
    auto run = std::make_unique<Run>();
    // A failure is sent as a line of its own, so the parent can report the reason and not just a
    // non-zero exit.
    if (!run->Open(options, contentRoot, seed, &error)) {
        WriteAll(out, Json{{"failed", index}, {"error", error}}.dump() + "\n");
        return 1;
    }
    for (int round = 1; round <= options.rounds; ++round) {
        RoundResult r;
        // Rounds of one run get neighbouring seeds: run seed 5 gives 5000016 for round 1 and
        // 5000017 for round 2. The arithmetic is unsigned and wraps for large seeds.
        if (!run->PlayRound(options.pilot, index, round, seed * 1000003u + static_cast<uint64_t>(round), options.capSeconds,
                            r, &error)) {
            WriteAll(out, Json{{"failed", index}, {"error", error}}.dump() + "\n");
            return 1;
        }
        // When the line cannot be written the run stops, since nobody would receive its further
        // rounds.
        if (!WriteAll(out, ToJson(r).dump() + "\n")) return 1;
    }
    // Sent last: Simulate counts a run as finished only on this line, so a worker that dies
    // half-way is noticed.
    if (!WriteAll(out, Json{{"done", index}, {"simulated", run->stepped}}.dump() + "\n")) return 1;
    return 0;
}

// Rounds to the nearest second and has no hours: 75.4 gives "1:15" and 3725 gives "62:05". A
// negative or infinite time, as when there is no rate yet, gives dashes.
std::string Clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    const int s = static_cast<int>(std::lround(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// Rounds done, rounds per second and time left, redrawn in place on a terminal, a line now and
// then elsewhere.
class Progress {
public:
    // Descriptor 2 is stderr, where the bar is drawn; the report goes to stdout and can be
    // redirected without it.
    Progress(bool on, int total) : on_(on), total_(total), tty_(isatty(2)) {}
    void Show(int done, double wall, bool last = false) {
        if (!on_) return;
        // Away from a terminal a line is printed when another tenth is reached. With 240 rounds
        // that is at 0, 24, 48 and so on. No rounds at all counts as complete.
        const int tenth = total_ > 0 ? done * 10 / total_ : 10;
        if (!tty_ && tenth == shownTenth_ && (!last || done == shownDone_)) return;
        // A terminal is redrawn at most five times a second, except for the last call, which must
        // show the final count.
        if (tty_ && !last && wall - shownAt_ < 0.2) return;
        shownTenth_ = tenth;
        shownDone_ = done;
        shownAt_ = wall;
        // The mean rate since the start, from which the time left follows: 60 of 240 rounds in 30
        // s is 2 rounds/s and 90 s left.
        const double rate = wall > 0 ? done / wall : 0;
        const double left = rate > 0 ? (total_ - done) / rate : -1;
        constexpr int kWidth = 30;
        const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
        std::string bar(static_cast<size_t>(filled), '#');
        bar += std::string(static_cast<size_t>(kWidth - filled), '.');
        // The carriage return redraws the same line on a terminal; the newline is held back until
        // the last call so that the report starts on a line of its own.
        std::fprintf(stderr, "%s[%s] %d/%d rounds, %.1f rounds/s, %s left%s", tty_ ? "\r" : "", bar.c_str(), done,
                     total_, rate, Clock(left).c_str(), tty_ && !last ? "" : "\n");
        std::fflush(stderr);
    }

private:
    bool on_;
    int total_;
    bool tty_;
    // The -1 values match no real tenth or count, so the first call gets through the tests in
    // Show. The same value in shownAt_ passes the 0.2 s test even at time zero.
    int shownTenth_ = -1;
    int shownDone_ = -1;
    double shownAt_ = -1;
};

}  // namespace

// Depends on nothing but the pair, which is what lets shards on different machines play the runs
// of one study. The + 1 keeps seed 0 with index 0 from being zero, a value the mixing below would
// leave at zero.
uint64_t RunSeed(uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(index) + 1;
    // Each step can be undone (a shift-xor, or a product with an odd number), so different values
    // of z stay different and no two runs of a study share a seed.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns false before touching `result` when the content is refused. When a run fails later,
// `result` still holds the rounds that did arrive, and `error` the first failure.
bool Simulate(const SimulateOptions& options, SimulateResult& result, std::string* error) {
    const fs::path contentRoot = FindContent(options.contentDir);
    if (!fs::exists(contentRoot / "build.json")) {
        *error = "no content at " + contentRoot.string();
        return false;
    }
    // As the game does before it plays: content it cannot play (an asset the hosts read renamed,
    // a scene that fails half-way) is refused here, not played as capped rounds.
    if (const auto problems = sk::Content::Check(contentRoot); !problems.empty()) {
        *error = "the content has problems; run skyknock --check-content for the full list (first: " +
                 problems.front().toString() + ")";
        return false;
    }
    // Indices keep their place in the whole study: of 20 runs, shard 1/3 plays 1, 4, 7, 10, 13, 16
    // and 19. The default shard 0/1 plays them all.
    const std::vector<int32_t> runs = RunsOfShard(options.runs, options.shard);
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which becomes one worker here.
    int workers = options.workers > 0 ? options.workers : static_cast<int>(std::max(1L, cores));
    // More workers than runs would idle: 64 cores with 20 runs make 20 workers. The outer max
    // keeps at least one.
    workers = std::max(1, std::min(workers, static_cast<int>(runs.size())));
    result = {};
    result.workers = workers;

    const auto wallStart = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); };
    Progress progress(options.progress, static_cast<int>(runs.size()) * options.rounds);
    // Workers finish in varying order. Keyed by run index, the map puts the runs back in ascending
    // order, while the rounds of one run stay in the order they came.
    std::map<int, std::vector<RoundResult>> byRun;
    int finishedRuns = 0, done = 0;
    std::string failure;
    RunPool pool;
    // Results leave only through `out`; the counters and the map are changed by pool.line alone.
    pool.play = [&](int32_t index, int out) {
        sk::log::SetMinimumLevel(sk::LogLevel::Error);
        return PlayRun(options, contentRoot, index, out);
    };
    // The same shape of line that PlayRun writes for its own failures, so pool.line handles both
    // in one place.
    pool.failed = [](int32_t index, const std::string& why) { return Json{{"failed", index}, {"error", why}}.dump() + "\n"; };
    // Sorts lines by their key: "done" ends a run, "failed" carries a reason, and the rest are
    // tried as rounds. Only the first reason is kept, as later ones often follow from it.
    pool.line = [&](const std::string& text) {
        // With exceptions off, text that is not JSON gives a discarded value, which is no object
        // and so is taken for neither "done" nor "failed".
        const Json line = Json::parse(text, nullptr, false);
        RoundResult r;
        if (line.is_object() && line.contains("done")) {
            ++finishedRuns;
            result.simulatedSeconds += line.value("simulated", 0.0);
        } else if (line.is_object() && line.contains("failed")) {
            if (failure.empty()) failure = line.value("error", std::string("a worker failed"));
        } else if (FromJson(line, r)) {
            byRun[r.run].push_back(std::move(r));
            ++done;
        }
    };
    pool.tick = [&] { progress.Show(done, wall()); };
    std::string poolError;
    // A reason sent by a worker says more than the pool's own error, so the latter is used only
    // when there is none.
    if (!PlayRuns(runs, workers, pool, &poolError) && failure.empty()) failure = poolError;
    result.wallSeconds = wall();
    progress.Show(done, result.wallSeconds, true);
    // Catches runs that ended without a "done" line and without a reason.
    if (failure.empty() && finishedRuns != static_cast<int>(runs.size()))
        failure = std::to_string(static_cast<int>(runs.size()) - finishedRuns) + " runs did not finish";
    // Flattens to run then round order, the order reports and parts are written in.
    for (auto& [run, list] : byRun)
        for (auto& r : list) result.rounds.push_back(std::move(r));
    if (!failure.empty()) {
        *error = failure;
        return false;
    }
    return true;
}

namespace {

// Holds what decides the rounds. The number of workers is left out, so shards played with
// different worker counts still agree.
StudySettings SettingsOf(const SimulateOptions& options, std::string contentFingerprint) {
    StudySettings s;
    s.runs = options.runs;
    s.rounds = options.rounds;
    s.seed = options.seed;
    s.capSeconds = options.capSeconds;
    s.pilot = options.pilot;
    // Written back in the form --set takes, so overrides compare as plain text and in the order
    // given.
    for (const auto& o : options.overrides) s.overrides.push_back(o.asset + "." + o.field + "=" + o.value);
    s.upgrades = options.spending.upgrades;
    s.shopItem = options.spending.shopItem;
    s.content = std::move(contentFingerprint);
    return s;
}

// Prints the message and returns the exit code, so callers can refuse in one statement: 2 for
// input that is turned down, 1 for playing or writing that failed.
int Refuse(const std::string& message, int code = 2) {
    std::fprintf(stderr, "skyknock simulate: %s\n", message.c_str());
    return code;
}

// No chart asked for counts as success. On failure the message is already printed, and the callers
// turn false into exit code 1.
bool DrawChart(const Report& report, const std::string& chartFile) {
    if (chartFile.empty()) return true;
    std::string error;
    if (WriteChart(report, chartFile, &error)) return true;
    Refuse(error);
    return false;
}

// `--merge OUT.json PART.json...`: the shards' parts into the report one machine would write.
int MergeMain(const std::vector<std::string>& files, const std::string& chartFile) {
    // The option demands at least two files, so there is a first one and at least one part after
    // it.
    const std::string& outFile = files.front();
    std::string error;
    // Filled only to find out whether OUT reads as a part; an earlier report does not and may be
    // written over.
    Part existing;
    // A merge named without its OUT would otherwise write over the first part.
    if (fs::exists(outFile) && ReadPart(outFile, existing, &error))
        return Refuse(outFile + " is a shard's part; the first file after --merge is the report to write (--merge "
                      "OUT.json PART.json...)");
    std::vector<NamedPart> parts;
    // Starts at 1 because the first file is the report to write.
    for (size_t k = 1; k < files.size(); ++k) {
        NamedPart named{files[k], {}};
        if (!ReadPart(files[k], named.part, &error)) return Refuse(error);
        parts.push_back(std::move(named));
    }
    MergedStudy merged;
    if (!MergeParts(parts, merged, &error)) return Refuse(error);
    // The figures are worked out anew from all the rounds, not combined from the shards' own, with
    // the cap the parts agree on.
    const Report report = Summarise(merged.rounds, merged.settings.capSeconds);
    std::printf("%s", FormatTable(report).c_str());
    // The speed is measured against the slowest shard, as if all ran side by side: 36000 simulated
    // s with the slowest at 60 s is 600 per wall s.
    std::printf("\n%.0f simulated s in %d shards on %d workers: %.1f wall s the slowest, %.1f wall s in all: %.0f "
                "simulated s per wall s of the slowest\n",
                merged.simulatedSeconds, merged.shards, merged.workers, merged.longestWallSeconds, merged.wallSeconds,
                merged.longestWallSeconds > 0 ? merged.simulatedSeconds / merged.longestWallSeconds : 0);
    if (!WriteJsonFile(outFile, ReportFile(report, merged.settings, merged.rounds), &error)) return Refuse(error, 1);
    return DrawChart(report, chartFile) ? 0 : 1;
}

}  // namespace

int SimulateMain(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) != "simulate" && std::string_view(argv[i]) != "--simulate") args.emplace_back(argv[i]);
    std::reverse(args.begin(), args.end());  // CLI11 takes a vector in reverse order

    SimulateOptions options;
    // Kept as raw text until parsing is over; ParseOverride then takes each apart and reports its
    // own errors.
    std::vector<std::string> sets;
    bool quiet = false;
    CLI::App cli{"skyknock simulate: plays many seeded runs headless with the autopilot and reports the balance."};
    // The options that say what is played: a merge takes them from its parts.
    std::vector<CLI::Option*> played;
    played.push_back(cli.add_option("--runs", options.runs, "New players to simulate, each on a fresh data folder (default 20)")
        ->check(CLI::Range(1, 100000)));
    played.push_back(cli.add_option("--rounds", options.rounds, "Rounds each player plays in a row, the onboarding round first (default 12)")
        ->check(CLI::Range(1, 10000)));
    played.push_back(cli.add_option("--workers", options.workers, "Worker processes (default: one per core)")->check(CLI::Range(1, 1024)));
    played.push_back(cli.add_option("--seed", options.seed, "Seed the runs' seeds come from (default 1)"));
    played.push_back(cli.add_option("--cap", options.capSeconds,
                   "Seconds of play after which the simulator stops a round and counts it as capped (default 180)")
        ->check(CLI::Range(1.0, 100000.0)));
    played.push_back(cli.add_option("--content", options.contentDir, "Content folder to load (default: ./content)"));
    played.push_back(cli.add_option("--json", options.jsonFile, "Write the report and every round as JSON to FILE (with --shard: the shard's part)"));
    // Not added to `played`, because a merge can draw the chart too.
    cli.add_option("--chart", options.chartFile, "Draw win rate and round length by level as a PNG to FILE");
    played.push_back(cli.add_option("--set", sets, "Override designer data for this run: Asset.field=value (repeatable)"));
    std::string pilotNames;
    for (const std::string& n : pilots::PilotNames()) pilotNames += (pilotNames.empty() ? "" : ", ") + n;
    played.push_back(cli.add_option("--pilot", options.pilot, "Who plays the runs: " + pilotNames + " (default " + options.pilot + ")")
        ->check(CLI::IsMember(pilots::PilotNames())));
    cli.add_flag("--quiet", quiet, "No progress bar");
    bool noUpgrades = false;
    played.push_back(cli.add_flag("--no-upgrades", noUpgrades,
                 "The players buy no upgrades nor shop items: the baseline of the autopilot's own skill"));
    // Whether this is empty is what tells a sharded run from a whole one further down.
    std::string shardText;
    played.push_back(cli.add_option("--shard", shardText,
                                    "Play only shard I of N (counted from 0): the runs whose index leaves I divided by "
                                    "N, with the seeds of the whole study; --json writes the shard's part"));
    bool checkOnly = false;
    played.push_back(cli.add_flag("--check", checkOnly,
                                  "Check the options, and the --set changes against the content, and play nothing"));
    std::vector<std::string> mergeFiles;
    // Takes two or more files, with no upper limit.
    auto* merge = cli.add_option("--merge", mergeFiles,
                                 "Merge the shards' parts into OUT.json, the report one machine playing every run "
                                 "writes: --merge OUT.json PART.json...")
                      ->expected(2, -1);
    // CLI11 also throws for --help; exit prints the fitting text and returns the code, which is 0
    // for help.
    try {
        cli.parse(args);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (merge->count() > 0) {
        // Counts what was typed, not the values, so an option given with its default value is
        // refused as well.
        for (const CLI::Option* option : played)
            if (option->count() > 0)
                return Refuse("--merge takes what was played from its parts: " + option->get_name() + " has no place beside it");
        return MergeMain(mergeFiles, options.chartFile);
    }
    options.progress = !quiet;
    if (noUpgrades) options.spending = pilots::SpendingPolicy::Nothing();
    if (!shardText.empty()) {
        std::string error;
        if (!ParseShard(shardText, options.shard, &error)) return Refuse(error);
        // Without a file the shard's rounds would be played and then lost to the merge.
        if (options.jsonFile.empty()) return Refuse("--shard needs --json FILE: the part that --merge reads");
        if (!options.chartFile.empty())
            return Refuse("--shard draws no chart (it would show one shard's runs); give --chart to --merge");
        // With 5 runs and 8 shards, shards 5, 6 and 7 would have nothing to play.
        if (options.shard.count > options.runs)
            return Refuse("--shard " + shardText + ": " + std::to_string(options.shard.count) + " shards of " +
                          std::to_string(options.runs) + " runs would leave some with none");
    }
    for (const std::string& text : sets) {
        Override o;
        std::string error;
        if (!ParseOverride(text, o, &error)) return Refuse(error);
        options.overrides.push_back(std::move(o));
    }
    // Unknown assets and fields are refused before any worker starts.
    if (!options.overrides.empty()) {
        sk::log::SetMinimumLevel(sk::LogLevel::Error);
        // A throwaway boot that applies the overrides just as each run does in Open, but loads no
        // first scene. A misspelt field then gives one message here and not one from every run.
        host::Boot boot;
        host::BootSettings settings;
        settings.content = FindContent(options.contentDir);
        settings.beforeFirstScene = [&](sk::World& w, std::string* e) { return ApplyOverrides(w, options.overrides, e); };
        settings.firstScene = false;
        std::string error;
        if (!boot.Start(settings, &error)) return Refuse(error);
    }
    // Comes after the checks above and before Simulate, so no worker is started.
    if (checkOnly) return 0;

    SimulateResult result;
    std::string error;
    if (!Simulate(options, result, &error)) return Refuse(error, 1);
    // For a shard this sums up its own runs only; the figures of the study come from the merge.
    const Report report = Summarise(result.rounds, options.capSeconds);
    std::printf("%s", FormatTable(report).c_str());
    std::printf("\n%.0f simulated s in %.1f wall s on %d workers: %.0f simulated s per wall s (%.1f per worker)\n",
                result.simulatedSeconds, result.wallSeconds, result.workers,
                result.wallSeconds > 0 ? result.simulatedSeconds / result.wallSeconds : 0,
                result.wallSeconds > 0 ? result.simulatedSeconds / result.wallSeconds / result.workers : 0);
    if (!options.jsonFile.empty()) {
        const bool sharded = !shardText.empty();
        // Hashing the whole content folder is done only for a shard, whose part must prove it
        // played what the others did. ReportFile does not use the fingerprint.
        const StudySettings settings =
            SettingsOf(options, sharded ? ContentFingerprint(FindContent(options.contentDir)) : std::string());
        Json file;
        if (sharded) {
            Part part;
            part.shard = options.shard;
            // The settings hold the run count of the whole study, not the shard's share, so the
            // parts of one study agree on it.
            part.settings = settings;
            part.rounds = result.rounds;
            part.simulatedSeconds = result.simulatedSeconds;
            part.wallSeconds = result.wallSeconds;
            part.workers = result.workers;
            file = ToJson(part);
        } else {
            file = ReportFile(report, settings, result.rounds);
        }
        if (!WriteJsonFile(options.jsonFile, file, &error)) return Refuse(error, 1);
    }
    // A sharded run with a chart was refused above, so for a shard this draws nothing and
    // succeeds.
    return DrawChart(report, options.chartFile) ? 0 : 1;
}

}  // namespace skyknock::sim
