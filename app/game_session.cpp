#include "app/game_session.h"
#include "app/screen_stage.h"
#include "app/shop_tools.h"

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

#include "app/autopilot.h"
#include "game/match/knockout_data_handler.h"
#include "app/queued_events.h"
#include "engine/core/callback_list.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "engine/core/content.h"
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

// Plays rounds with the autopilot, as a player pressing restart after each: one line per round
// with its outcome, length and the player's kills. A round that has not ended after the
// time limit is reported as unfinished and restarted.
int playRounds(sk::World& world, const SessionOptions& options) {
    constexpr float kDt = 1.0f / 60.0f;
    constexpr double kRoundLimit = 240;  // seconds of play
    using game::GameEvent;
    auto* lost = world.assets().Find<GameEvent>("OnRoundLost");
    auto* won = world.assets().Find<GameEvent>("OnRoundFinished");
    auto* knockout = world.assets().Find<GameEvent>("OnGameWonKnockoutVictory");
    auto* kill = world.assets().Find<GameEvent>("OnPlayerKilledAi");
    auto* started = world.assets().Find<game::BoolValue>("GameStarted");
    std::string outcome;
    int kills = 0;
    std::vector<sk::Connection> hooks;
    if (lost) hooks.push_back(lost->OnRaise.Add([&] { outcome = "lost"; }));
    if (won) hooks.push_back(won->OnRaise.Add([&] { if (outcome.empty()) outcome = "won"; }));
    if (knockout) hooks.push_back(knockout->OnRaise.Add([&] { outcome = "won (knockout victory)"; }));
    if (kill) hooks.push_back(kill->OnRaise.Add([&] { ++kills; }));
    const int frameCap = options.frames >= 0 ? options.frames : std::numeric_limits<int>::max();
    int frames = 0, wins = 0, losses = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int round = 1; round <= options.rounds && frames < frameCap; ++round) {
        auto pilot = std::make_unique<Autopilot>(world, Autopilot::Plan::Fight, options.seed + round);
        outcome.clear();
        kills = 0;
        double startedAt = -1;
        while (outcome.empty() && frames < frameCap) {
            pilot->Update(world);
            world.Step(kDt);
            ++frames;
            const double now = world.clock().frameTime;
            if (startedAt < 0 && started && started->Value) startedAt = now;
            if (startedAt >= 0 && now - startedAt > kRoundLimit) outcome = "unfinished";
        }
        if (outcome.empty()) break;
        const double length = startedAt >= 0 ? world.clock().frameTime - startedAt : 0;
        std::printf("round %d: %s after %.1f s, %d kill%s\n", round, outcome.c_str(), length, kills,
                    kills == 1 ? "" : "s");
        std::fflush(stdout);
        if (outcome.rfind("won", 0) == 0) ++wins;
        else if (outcome == "lost") ++losses;
        // The round's end shows for a moment, and the button waits for the knockout board to
        // apply a won round; then restart, as the button does.
        for (int i = 0; i < 60 && frames < frameCap; ++i, ++frames) world.Step(kDt);
        auto boardBusy = [&] {
            for (auto* board : world.FindObjectsOfType<game::KnockoutDataHandler>())
                if (board->resultPending()) return true;
            return false;
        };
        for (int i = 0; i < 600 && boardBusy() && frames < frameCap; ++i, ++frames) world.Step(kDt);
        pilot->Release(world);
        world.scenes().LoadScene(0);
        world.Step(kDt);
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("autoplay: %d won, %d lost, %.1f simulated s in %.2f wall s\n", wins, losses,
                world.clock().frameTime, wall);
    return 0;
}

int checkContent(const fs::path& root) {
    const auto errors = sk::Content::Check(root);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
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

int RunSession(const SessionOptions& options) {
    if (!optionsMakeSense(options)) return 2;
    const fs::path contentRoot = FindContent(options.contentDir);
    if (!fs::exists(contentRoot / "build.json")) {
        std::fprintf(stderr, "skyknock: no content at %s (expected %s)\n", contentRoot.string().c_str(),
                     (contentRoot / "build.json").string().c_str());
        return 2;
    }
    if (options.checkContent) return checkContent(contentRoot);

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
    openLog(dataFolder, options.verbose);
    std::string error;
    auto preferences = sk::Preferences::Open(dataFolder / sk::kPreferencesFile, &error);
    if (!preferences) {
        std::fprintf(stderr, "skyknock: %s\n", error.c_str());
        return 2;
    }

    sk::World world;
    world.setPreferences(preferences.get());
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
    // Scenes are built only when loaded, so check them all now: a scene that fails half-way
    // (an arena missing round a fighter) must not be played.
    if (const auto sceneErrors = sk::Content::Check(contentRoot); !sceneErrors.empty()) {
        for (const auto& e : sceneErrors) std::fprintf(stderr, "%s\n", e.toString().c_str());
        std::fprintf(stderr, "skyknock: the content has problems; run with --check-content for the full list\n");
        return 2;
    }
    world.scenes().LoadScene(0);

    std::unique_ptr<Autopilot> autopilot;
    if (options.autoplay)
        autopilot = std::make_unique<Autopilot>(world, Autopilot::Plan::Fight, options.seedGiven ? options.seed : 0);
    std::unique_ptr<IconMaker> iconMaker;
    if (!options.makeIcons.empty()) iconMaker = std::make_unique<IconMaker>(options.makeIcons);
    std::optional<ScreenStage> stage;
    if (!options.screen.empty()) stage.emplace(options.screen);
    const auto perFrame = [&](sk::World& w) {
        if (autopilot) autopilot->Update(w);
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
        window.frames = options.frames >= 0 || !window.offscreen ? options.frames
                        : stage                          ? ScreenStage::kFrames
                                                         : kDefaultOffscreenFrames;
        return RunWindowLoop(world, window, perFrame);
    }

    InstallHeadlessPresentation(world);
    if (options.autoplay) return playRounds(world, options);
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

}  // namespace skyknock
