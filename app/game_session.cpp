#include "app/game_session.h"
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

#include <fmt/format.h>

#include "app/content_watch.h"
#include "app/queued_events.h"
#include "engine/core/content.h"
#include "engine/core/content_wiring.h"
#include "engine/core/data_folder.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "game/host/kept_progress.h"
#include "game/host/pilot_seat.h"
#include "game/host/progress.h"
#include "game/host/round_watcher.h"
#include "game/host/screen_catalog.h"
#include "game/host/screen_stage.h"
#include "game/host/shop_tools.h"
#include "pilots/autopilot.h"
#include "pilots/pilot_catalog.h"

#include "app/window_app.h"

namespace skyknock {

namespace fs = std::filesystem;

namespace {

using host::Progress;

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

// "" while the round goes on.
std::string OutcomeText(host::RoundWatcher::End end) {
    switch (end) {
        case host::RoundWatcher::End::None: return "";
        case host::RoundWatcher::End::Lost: return "lost";
        case host::RoundWatcher::End::Won: return "won";
        case host::RoundWatcher::End::KnockoutVictory: return "won (knockout victory)";
    }
    return "";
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
    std::string outcome;
    host::RoundWatcher watcher;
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
    last = host::ReadProgress(world);
    std::printf("journey starts: %s\n", last.Describe().c_str());
    std::fflush(stdout);
    int status = 0;
    for (int round = 1; round <= options.rounds && frames < frameCap; ++round) {
        const std::unique_ptr<host::Pilot> pilot = pilots::MakePilot(options.pilot, options.seed + round, hand);
        sk::Ref<sk::GameObject> scene = world.Find(host::names::kGameCanvas);  // this round's game scene
        outcome.clear();
        std::string unwatched;
        if (!watcher.Watch(world, &unwatched)) {
            std::fprintf(stderr, "autoplay: error: round %d cannot be followed: %s\n", round, unwatched.c_str());
            status = 1;
            break;
        }
        const bool onboarding = host::InOnboarding(world);
        double startedAt = -1;
        const double shownAt = world.clock().frameTime;
        while (outcome.empty() && frames < frameCap) {
            seat.Play(world, *pilot);
            step();
            outcome = OutcomeText(watcher.end());
            const double now = world.clock().frameTime;
            if (startedAt < 0 && watcher.started()) {
                startedAt = now;
                // What the start screen bought is saved; the round's own gains are not, until it ends.
                last = host::ReadProgress(world);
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
            if (startedAt < 0) last = host::ReadProgress(world);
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
                         round, kRoundLimit, watcher.kills(), left.empty() ? "none seen" : left.c_str(), sight.position.x,
                         sight.position.y, sight.armed ? "armed" : "unarmed", sight.guns.size());
            ++unfinished;
            seat.Release(world);
            world.scenes().LoadScene(0);
            step();
            last = host::ReadProgress(world);  // the round's unsaved gains went with it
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
        // What the end screens raised counts too (a knockout victory the board announces).
        outcome = OutcomeText(watcher.end());
        watcher.Stop();
        ++played;
        if (outcome.rfind("won", 0) == 0) ++wins;
        else ++losses;
        if (onboarding && outcome.rfind("won", 0) == 0) outcome = "won (the onboarding round)";
        else if (outcome == "won (knockout victory)") ++knockouts;
        last = host::ReadProgress(world);
        std::printf("round %d: %s after %.1f s, %s; %d coins, level %d, upgrades %d/%d/%d\n", round, outcome.c_str(),
                    length, Plural(watcher.kills(), "kill", "kills").c_str(), last.coins, last.level, last.damage, last.health,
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
    const std::optional<Progress> saved = host::ReadSavedProgress(dataFolder, contentRoot, &error);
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
    if (!o.screen.empty() && !host::ScreenCatalog::Find(o.screen)) {
        std::fprintf(stderr, "skyknock: no screen called \"%s\" (the screens: %s)\n", o.screen.c_str(),
                     host::ScreenCatalog::Listed().c_str());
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
// noexcept: it runs the frame loop (engine/render/frame_loop.h).
int runGame(const SessionOptions& options, host::Boot& boot, const fs::path& contentRoot, Progress& printed) noexcept;
}  // namespace

int RunSession(const SessionOptions& options) noexcept {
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
    // same seed then repeat, and a player's own progress is left alone. So does a screen with
    // sample progress.
    host::Boot boot;
    std::string problem;
    if (options.dataDir.empty() && ((options.headless && options.autoplay) || !options.screen.empty())) {
        if (!boot.UseTemporaryDataFolder(&problem)) {
            std::fprintf(stderr, "skyknock: %s\n", problem.c_str());
            return 2;
        }
    } else {
        boot.UseDataFolder(sk::ResolveDataFolder(options.dataDir.empty() ? std::nullopt
                                                                          : std::optional<fs::path>(options.dataDir)));
    }
    const fs::path dataFolder = boot.dataFolder();
    if (options.analyticsEvents) return PrintQueuedEvents(dataFolder);
    // Before a restore writes the store too.
    if (!boot.LockDataFolder(&problem)) {
        std::fprintf(stderr, "skyknock: %s; one game at a time may use a data folder\n", problem.c_str());
        return 2;
    }
    if (options.restoreProgress) return host::RestoreProgress(dataFolder, options.restoreProgressKey);
    boot.OpenLog(options.verbose);
    const bool journey = options.headless && options.autoplay && options.makeIcons.empty();
    Progress printed;
    const int code = runGame(options, boot, contentRoot, printed);
    // However the run ended, it ends as a quit.
    boot.Quit();
    // Everything is closed and saved now, as when a player quits.
    // A journey with an unfinished round (code 1) still saved what it printed.
    if (journey && (code == 0 || code == 1)) return std::max(code, checkSaved(dataFolder, contentRoot, printed));
    return code;
}

namespace {

int runGame(const SessionOptions& options, host::Boot& boot, const fs::path& contentRoot, Progress& printed) noexcept {
    host::BootSettings settings;
    settings.content = contentRoot;
    settings.seed = options.seedGiven ? options.seed : std::random_device{}();
    // Runs without a screen count calendar time on the simulated clock, so they repeat.
    settings.clock = options.headless || options.window.offscreen ? sk::WallClock::Source::Simulated
                                                                  : sk::WallClock::Source::System;
    // A scene that fails half-way (an arena missing round a fighter) must not be played.
    settings.checkScenes = true;
    std::string error;
    if (!boot.Start(settings, &error)) {
        for (const std::string& p : boot.problems()) std::fprintf(stderr, "%s\n", p.c_str());
        std::fprintf(stderr, "skyknock: %s\n", error.c_str());
        return 2;
    }
    sk::World& world = boot.world();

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
    std::unique_ptr<host::IconMaker> iconMaker;
    if (!options.makeIcons.empty()) iconMaker = std::make_unique<host::IconMaker>(options.makeIcons);
    std::optional<host::ScreenStage> stage;
    if (!options.screen.empty()) stage.emplace(options.screen);
    std::optional<ContentWatch> watch;
    if (options.watch) {
        watch.emplace(world, boot.content());
        if (!watch->ok()) {
            std::fprintf(stderr, "skyknock: --watch: %s\n", watch->error().c_str());
            return 2;
        }
    }
    const auto perFrame = [&](sk::World& w) {
        if (watch) watch->Poll();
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
                        : stage                          ? host::ScreenStage::kFrames
                                                         : kDefaultOffscreenFrames;
        const int code = RunWindowLoop(world, window, perFrame);
        // Closing the window (or the pause menu's Quit) leaves nothing unsaved.
        host::RequestSave(world);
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

}  // namespace skyknock
