#include "app/game_session.h"
#include "app/screen_stage.h"
#include "app/shop_tools.h"
#include "app/wiring_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "game/host/content_names.h"
#include "game/host/pilot_seat.h"
#include "pilots/autopilot.h"
#include "pilots/pilot_catalog.h"
#include "game/match/knockout_data_handler.h"
#include "app/kept_progress.h"
#include "app/queued_events.h"
#include "engine/core/callback_list.h"
#include "game/core/game_event.h"
#include "game/core/save_keeper.h"
#include "game/core/value_assets.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "engine/core/content.h"
#include "engine/core/content_wiring.h"
#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"

#include "app/window_app.h"

namespace skyknock {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogFile = "skyknock.log";


// A data folder that lives as long as the run.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "skyknock-autoplay-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    fs::path path;
};

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The buttons on screen, for a report of where the pilot stopped.
std::string SeenList(const host::PilotView& view) {
    std::string list;
    for (const host::SeenButton& b : view.buttons())
        list += (list.empty() ? "" : ", ") + std::string("\"") + (b.label.empty() ? b.path : b.label) + "\"";
    return list.empty() ? "no button" : list;
}

// Plays rounds with the autopilot as a player would, from the start screen (upgrades, the shop)
// through the round and its end screens to the next round's start screen. One line per round
// with its outcome, length, the player's kills and the progress after it, and a summary. A round
// that has not ended after the time limit is reported as an error and the scene started anew.
// `last` gets the progress of the last round played to its end.
int playRounds(sk::World& world, const SessionOptions& options, Progress& last) {
    constexpr float kDt = 1.0f / 60.0f;
    constexpr double kRoundLimit = 240;   // seconds of play
    constexpr double kScreensLimit = 60;  // seconds from a round's end to the next start screen
    using game::GameEvent;
    auto* lost = world.assets().Find<GameEvent>(host::names::kOnRoundLost);
    auto* won = world.assets().Find<GameEvent>(host::names::kOnRoundFinished);
    auto* knockout = world.assets().Find<GameEvent>(host::names::kOnGameWonKnockoutVictory);
    auto* kill = world.assets().Find<GameEvent>(host::names::kOnPlayerKilledAi);
    auto* started = world.assets().Find<game::BoolValue>(host::names::kGameStarted);
    std::string outcome;
    int kills = 0;
    std::vector<sk::Connection> hooks;
    if (lost) hooks.push_back(lost->OnRaise.Add([&] { outcome = "lost"; }));
    if (won) hooks.push_back(won->OnRaise.Add([&] { if (outcome.empty()) outcome = "won"; }));
    if (knockout) hooks.push_back(knockout->OnRaise.Add([&] { outcome = "won (knockout victory)"; }));
    if (kill) hooks.push_back(kill->OnRaise.Add([&] { ++kills; }));
    const int frameCap = options.frames >= 0 ? options.frames : std::numeric_limits<int>::max();
    int frames = 0, wins = 0, losses = 0, knockouts = 0, played = 0, unfinished = 0, cutIn = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    auto step = [&] {
        world.Step(kDt);
        ++frames;
    };
    pilots::ScreenHand hand;
    host::PilotSeat seat;
    if (frames < frameCap) step();  // the start screen is up
    last = ReadProgress(world);
    std::printf("journey starts: %s\n", last.Describe().c_str());
    std::fflush(stdout);
    int status = 0;
    for (int round = 1; round <= options.rounds && frames < frameCap; ++round) {
        const std::unique_ptr<host::Pilot> pilot = pilots::MakePilot(options.pilot, options.seed + round, hand);
        sk::Ref<sk::GameObject> scene = world.Find(host::names::kGameCanvas);  // this round's game scene
        outcome.clear();
        kills = 0;
        auto* onboardingDone = world.assets().Find<game::IntValue>(host::names::kOnboarding);
        const bool onboarding = onboardingDone && onboardingDone->Value == 0;
        double startedAt = -1;
        const double shownAt = world.clock().frameTime;
        while (outcome.empty() && frames < frameCap) {
            seat.Play(world, *pilot);
            step();
            const double now = world.clock().frameTime;
            if (startedAt < 0 && started && started->Value) {
                startedAt = now;
                // What the start screen bought is saved; the round's own gains are not, until it ends.
                last = ReadProgress(world);
            }
            if (startedAt >= 0 && now - startedAt > kRoundLimit) outcome = "unfinished";
            if (startedAt < 0 && now - shownAt > kScreensLimit) {
                std::fprintf(stderr, "autoplay: error: round %d did not start in %.0f s on a screen showing %s\n", round,
                             kScreensLimit, SeenList(seat.view()).c_str());
                status = 1;
                break;
            }
        }
        if (status != 0) break;
        if (outcome.empty()) {
            if (startedAt < 0) last = ReadProgress(world);
            cutIn = round;
            break;
        }
        const double length = startedAt >= 0 ? world.clock().frameTime - startedAt : 0;
        if (outcome == "unfinished") {
            // No end screen comes; a player would quit and start again.
            std::string left;
            const pilots::PilotSight sight = pilots::PilotSight::Of(seat.view());
            for (size_t i = 0; i < sight.foes.size(); ++i)
                left += fmt::format("{}({:.1f}, {:.1f}) {}", left.empty() ? "" : ", ", sight.foes[i].x, sight.foes[i].y,
                                    i < sight.foesArmed.size() && sight.foesArmed[i] ? "armed" : "unarmed");
            std::fprintf(stderr,
                         "autoplay: error: round %d did not end in %.0f s of play (%d kills; opponents left: %s; the player "
                         "at (%.1f, %.1f) %s, %zu guns lying free)\n",
                         round, kRoundLimit, kills, left.empty() ? "none seen" : left.c_str(), sight.position.x,
                         sight.position.y, sight.armed ? "armed" : "unarmed", sight.guns.size());
            ++unfinished;
            seat.Release(world);
            world.scenes().LoadScene(0);
            step();
            last = ReadProgress(world);  // the round's unsaved gains went with it
            continue;
        }
        // On through the end screens (the board, the win scene, an ad) to the next start screen.
        const double endedAt = world.clock().frameTime;
        // A round that has ended is seen through its end screens even past --frames, so that what
        // it saved is what is printed.
        while (scene || !world.Find(host::names::kGameCanvas)) {
            seat.Play(world, *pilot);
            step();
            if (world.clock().frameTime - endedAt > kScreensLimit) {
                std::fprintf(stderr, "autoplay: error: stuck %.0f s after round %d on a screen showing %s\n",
                             kScreensLimit, round, SeenList(seat.view()).c_str());
                status = 1;
                break;
            }
        }
        seat.Release(world);
        if (status != 0 || cutIn) break;
        ++played;
        if (outcome.rfind("won", 0) == 0) ++wins;
        else ++losses;
        if (onboarding && outcome.rfind("won", 0) == 0) outcome = "won (the onboarding round)";
        else if (outcome == "won (knockout victory)") ++knockouts;
        last = ReadProgress(world);
        std::printf("round %d: %s after %.1f s, %s; %d coins, level %d, upgrades %d/%d/%d\n", round, outcome.c_str(),
                    length, Plural(kills, "kill", "kills").c_str(), last.coins, last.level, last.damage, last.health,
                    last.income);
        std::fflush(stdout);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string notes;
    if (unfinished) notes += ", " + std::to_string(unfinished) + " unfinished";
    if (cutIn) notes += ", stopped by --frames in round " + std::to_string(cutIn);
    std::printf("journey: %s, %d won (%s), %d lost%s; %s; bought %s and %s\n", Plural(played, "round", "rounds").c_str(),
                wins, Plural(knockouts, "knockout victory", "knockout victories").c_str(), losses, notes.c_str(),
                last.Describe().c_str(),
                Plural(hand.upgradesBought(), "upgrade", "upgrades").c_str(),
                Plural(hand.itemsBought(), "item", "items").c_str());
    std::printf("autoplay: %d won, %d lost, %.1f simulated s in %.2f wall s\n", wins, losses, world.clock().frameTime,
                wall);
    return status != 0 || unfinished > 0 ? 1 : 0;
}

// After the run: the saved record must hold what was printed.
int checkSaved(const fs::path& dataFolder, const fs::path& contentRoot, const Progress& printed) {
    std::string error;
    const std::optional<Progress> saved = ReadSavedProgress(dataFolder, contentRoot, &error);
    if (!saved) {
        std::fprintf(stderr, "autoplay: error: the saved record cannot be read: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> differences = saved->Differences(printed);
    if (differences.empty()) {
        std::printf("saved record: %s, as printed\n", saved->Describe().c_str());
        return 0;
    }
    for (const std::string& d : differences)
        std::fprintf(stderr, "autoplay: error: the saved record differs from the printed progress: %s\n", d.c_str());
    return 1;
}

int checkContent(const fs::path& root) {
    const auto errors = sk::Content::Check(root);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
    // Loose ends of the event wiring are listed but do not fail the check.
    for (const auto& w : sk::ContentWiring::Read(root).Warnings())
        std::fprintf(stderr, "warning: %s\n", w.toString().c_str());
    if (errors.empty()) {
        std::printf("content OK: %s\n", root.string().c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu problem%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s", root.string().c_str());
    return 1;
}

// The game's own lines go to a log file in the data folder; the terminal shows warnings and
// errors only, so a first run does not print the whole saved record.
void openLog(const fs::path& dataFolder, bool verbose) {
    sk::log::SetMinimumLevel(verbose ? sk::LogLevel::Debug : sk::LogLevel::Warning);
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    std::string error;
    const fs::path file = dataFolder / kLogFile;
    if (!sk::log::OpenFile(file.string(), &error))
        std::fprintf(stderr, "skyknock: no log file (%s): %s\n", file.string().c_str(), error.c_str());
}

// Combinations that cannot do what they ask are refused before anything runs.
bool optionsMakeSense(const SessionOptions& o) {
    const std::string& shot = o.window.screenshot;
    if (!shot.empty() && o.headless) {
        std::fprintf(stderr,
                     "skyknock: --screenshot needs drawn pixels and --headless draws none; use --offscreen "
                     "--screenshot %s (or a window) instead\n",
                     shot.c_str());
        return false;
    }
    if (!o.screen.empty() && !ScreenStage(o.screen).known()) {
        std::string names;
        for (const std::string& n : ScreenNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "skyknock: no screen called \"%s\" (the screens: %s)\n", o.screen.c_str(), names.c_str());
        return false;
    }
    if (!shot.empty() && o.frames == 0) {
        std::fprintf(stderr, "skyknock: --screenshot needs at least one frame; --frames 0 draws none\n");
        return false;
    }
    return true;
}

}  // namespace

fs::path FindContent(const std::string& asked) {
    if (!asked.empty()) return asked;
    if (const char* env = std::getenv("SKYKNOCK_CONTENT"); env && *env) return env;
    if (fs::exists("content/build.json")) return "content";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = exe.parent_path(); !ec && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::exists(dir / "content/build.json")) return dir / "content";
    return "content";
}

namespace {
int runGame(const SessionOptions& options, const fs::path& contentRoot, const fs::path& dataFolder, Progress& printed);
}  // namespace

int RunSession(const SessionOptions& options) {
    if (!optionsMakeSense(options)) return 2;
    const fs::path contentRoot = FindContent(options.contentDir);
    if (!fs::exists(contentRoot / "build.json")) {
        std::fprintf(stderr, "skyknock: no content at %s (expected %s)\n", contentRoot.string().c_str(),
                     (contentRoot / "build.json").string().c_str());
        return 2;
    }
    if (options.checkContent) return checkContent(contentRoot);
    if (options.wiring) return ShowWiring(contentRoot, *options.wiring);

    // Headless autoplay plays in a fresh folder of its own unless told otherwise: runs with the
    // same seed then repeat, and a player's own progress is left alone.
    std::optional<ScratchFolder> scratch;
    std::optional<fs::path> asked = options.dataDir.empty() ? std::nullopt : std::optional<fs::path>(options.dataDir);
    // So does a screen with sample progress.
    if (!asked && ((options.headless && options.autoplay) || !options.screen.empty())) {
        scratch.emplace();
        asked = scratch->path;
    }
    const fs::path dataFolder = sk::ResolveDataFolder(asked);
    if (options.analyticsEvents) return PrintQueuedEvents(dataFolder);
    // Before the log, and before a restore writes the store: a second game must not even rotate
    // the first one's log.
    std::string lockProblem;
    const std::optional<sk::DataFolderLock> lock = sk::DataFolderLock::Take(dataFolder, &lockProblem);
    if (!lock) {
        std::fprintf(stderr, "skyknock: %s; one game at a time may use a data folder\n", lockProblem.c_str());
        return 2;
    }
    if (options.restoreProgress) return RestoreProgress(dataFolder, options.restoreProgressKey);
    openLog(dataFolder, options.verbose);
    const bool journey = options.headless && options.autoplay && options.makeIcons.empty();
    Progress printed;
    const int code = runGame(options, contentRoot, dataFolder, printed);
    // Everything is closed and saved now, as when a player quits.
    // A journey with an unfinished round (code 1) still saved what it printed.
    if (journey && (code == 0 || code == 1)) return std::max(code, checkSaved(dataFolder, contentRoot, printed));
    return code;
}

namespace {

int runGame(const SessionOptions& options, const fs::path& contentRoot, const fs::path& dataFolder, Progress& printed) {
    std::string error;
    auto preferences = sk::Preferences::Open(dataFolder / sk::kPreferencesFile, &error);
    if (!preferences) {
        std::fprintf(stderr, "skyknock: %s\n", error.c_str());
        return 2;
    }

    // Scenes are built only when loaded, so check them all first (in a world of
    // their own, gone before the game's is built): a scene that fails half-way
    // (an arena missing round a fighter) must not be played.
    if (const auto sceneErrors = sk::Content::Check(contentRoot); !sceneErrors.empty()) {
        for (const auto& e : sceneErrors) std::fprintf(stderr, "%s\n", e.toString().c_str());
        std::fprintf(stderr, "skyknock: the content has problems; run with --check-content for the full list\n");
        return 2;
    }

    sk::World world;
    world.setPreferences(preferences.get());
    // However the run ends, it ends as a quit: the scenes close while the save store is there.
    struct QuitOnReturn {
        sk::World& world;
        ~QuitOnReturn() { game::QuitGame(world); }
    } quit{world};
    world.random().InitState(options.seedGiven ? options.seed : std::random_device{}());
    // Runs without a screen count calendar time on the simulated clock, so they repeat.
    sk::WallClock::Install(world, options.headless || options.window.offscreen ? sk::WallClock::Source::Simulated
                                                                               : sk::WallClock::Source::System);

    sk::Content content(contentRoot);
    if (!content.Load(world)) {
        for (const auto& e : content.errors()) std::fprintf(stderr, "%s\n", e.toString().c_str());
        std::fprintf(stderr, "skyknock: the content has problems; run with --check-content for the full list\n");
        return 2;
    }
    world.scenes().LoadScene(0);

    std::unique_ptr<host::Pilot> autopilot;
    pilots::ScreenHand hand;
    host::PilotSeat seat;
    if (options.autoplay) {
        autopilot = pilots::MakePilot(options.pilot, options.seedGiven ? options.seed : 0, hand);
        // In a window the journey is played with the mouse alone, as at a desktop.
        if (!options.headless) {
            seat.UseMouse();
            hand.ShareThePointer();
        }
    }
    std::unique_ptr<IconMaker> iconMaker;
    if (!options.makeIcons.empty()) iconMaker = std::make_unique<IconMaker>(options.makeIcons);
    std::optional<ScreenStage> stage;
    if (!options.screen.empty()) stage.emplace(options.screen);
    const auto perFrame = [&](sk::World& w) {
        if (autopilot) seat.Play(w, *autopilot);
        if (stage) stage->Update(w);
        if (iconMaker) iconMaker->Update(w);
    };

    if (iconMaker) {
        if (options.headless) {
            std::fprintf(stderr, "skyknock: --make-icons needs drawn pixels; run it without --headless\n");
            return 2;
        }
        WindowOptions window;
        window.offscreen = true;
        window.frames = 60;  // more than the studio's models; the maker stops writing when done
        RunWindowLoop(world, window, perFrame);
        std::printf("skyknock: %d icons written to %s\n", iconMaker->written(), options.makeIcons.c_str());
        return iconMaker->failed() || iconMaker->written() == 0 ? 1 : 0;
    }
    if (!options.headless) {
        WindowOptions window;
        window.width = options.window.width;
        window.height = options.window.height;
        window.fullscreen = options.window.fullscreen;
        window.offscreen = options.window.offscreen;
        window.screenshot = options.window.screenshot;
        window.mute = options.mute;
        window.frames = options.frames >= 0 || !window.offscreen ? options.frames
                        : stage                          ? ScreenStage::kFrames
                                                         : kDefaultOffscreenFrames;
        const int code = RunWindowLoop(world, window, perFrame);
        // Closing the window (or the pause menu's Quit) leaves nothing unsaved.
        if (auto* save = world.assets().Find<game::GameEvent>(host::names::kOnSaveRequested)) save->Raise();
        return code;
    }

    InstallHeadlessPresentation(world);
    if (options.autoplay) return playRounds(world, options, printed);
    const int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
    const float dt = 1.0f / 60.0f;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        perFrame(world);
        world.Step(dt);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("skyknock headless: %d frames, %.2f simulated s, %.3f wall s, %zu objects alive\n", frames,
                world.clock().frameTime, wall, world.objectCount());
    return 0;
}

}  // namespace

std::string Progress::Describe() const {
    std::string worn = std::to_string(colour) + ", " + std::to_string(headgear);
    return std::to_string(coins) + " coins, level " + std::to_string(level) + ", upgrades damage " +
           std::to_string(damage) + " health " + std::to_string(health) + " income " + std::to_string(income) + ", " +
           Plural(static_cast<int>(owned.size()), "item", "items") + " owned (worn: " + worn + "), " +
           Plural(careerKills, "kill", "kills") + " in all";
}

std::vector<std::string> Progress::Differences(const Progress& printed) const {
    std::vector<std::string> out;
    auto compare = [&](const char* name, int saved, int shown) {
        if (saved != shown)
            out.push_back(std::string(name) + ": saved " + std::to_string(saved) + ", printed " + std::to_string(shown));
    };
    compare("coins", coins, printed.coins);
    compare("level", level, printed.level);
    compare("damage upgrade", damage, printed.damage);
    compare("health upgrade", health, printed.health);
    compare("income upgrade", income, printed.income);
    compare("kills in all", careerKills, printed.careerKills);
    compare("colour worn", colour, printed.colour);
    compare("headgear worn", headgear, printed.headgear);
    if (owned != printed.owned) {
        auto list = [](const std::vector<int32_t>& v) {
            std::string t;
            for (int32_t id : v) t += (t.empty() ? "" : " ") + std::to_string(id);
            return "[" + t + "]";
        };
        out.push_back("items owned: saved " + list(owned) + ", printed " + list(printed.owned));
    }
    return out;
}

Progress ReadProgress(sk::World& world) {
    auto value = [&](const char* name) {
        auto* v = world.assets().Find<game::IntValue>(name);
        return v ? v->Value : 0;
    };
    Progress p;
    p.coins = value(host::names::kCoins);
    p.level = value(host::names::kPlayerLevel);
    p.damage = value(host::names::kDamageLevel);
    p.health = value(host::names::kHealthLevel);
    p.income = value(host::names::kMoneyLevel);
    p.careerKills = value(host::names::kCareerKills);
    p.colour = value(host::names::kSelectedColor);
    p.headgear = value(host::names::kSelectedHeadgear);
    if (auto* items = world.assets().Find<game::UnlockedItemsScriptable>(host::names::kUnlockedItems)) p.owned = items->UnlockedItems;
    return p;
}

std::optional<Progress> ReadSavedProgress(const fs::path& dataFolder, const fs::path& contentRoot, std::string* error) {
    ScratchFolder copy;
    std::error_code ec;
    const fs::path store = dataFolder / sk::kPreferencesFile;
    if (copy.path.empty() || !fs::exists(store)) {
        *error = "no save store at " + store.string();
        return std::nullopt;
    }
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = store.string() + suffix;
        if (fs::exists(from)) fs::copy_file(from, copy.path / (sk::kPreferencesFile + std::string(suffix)), ec);
        if (ec) {
            *error = "cannot copy " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    auto preferences = sk::Preferences::Open(copy.path / sk::kPreferencesFile, error);
    if (!preferences) return std::nullopt;
    // The game's own start: its content, and the scene whose save store loads the record.
    sk::World world;
    world.MakeCurrent();
    world.setPreferences(preferences.get());
    sk::WallClock::Install(world, sk::WallClock::Source::Simulated);
    sk::Content content(contentRoot);
    if (!content.Load(world)) {
        *error = "the content has problems";
        return std::nullopt;
    }
    world.scenes().LoadScene(0);
    return ReadProgress(world);
}

}  // namespace skyknock
