#pragma once
// One run of the game: content, data folder, the first scene and the frame loop.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class World;
}

namespace skyknock {

struct WindowSettings {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool offscreen = false;
    std::string screenshot;
};

// Runs without a window stop after this many frames unless --frames says otherwise: ten
// seconds of simulation headless, one second of play before an offscreen screenshot.
constexpr int kDefaultHeadlessFrames = 600;
constexpr int kDefaultOffscreenFrames = 60;

struct SessionOptions {
    bool headless = false;
    int frames = -1;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string contentDir;
    bool checkContent = false;
    std::optional<std::string> wiring;  // --wiring, with the event asset it names (empty: all)
    bool analyticsEvents = false;
    bool restoreProgress = false;    // list the kept saved records, or restore one
    std::string restoreProgressKey;  // the one to restore; empty: list them
    bool autoplay = false;
    std::string pilot = "autopilot";  // who plays with --autoplay (pilots::PilotNames)
    bool verbose = false;  // every log line on the terminal, not only warnings and errors
    bool mute = false;     // no sound
    std::string screen;     // one screen with sample progress (ScreenNames)
    std::string makeIcons;  // folder the icon maker writes the shop's icons into
    int rounds = 5;
    WindowSettings window;
};

// A player's progress as the game keeps it: what a journey prints and what its save must hold.
struct Progress {
    int coins = 0, level = 0;
    int damage = 0, health = 0, income = 0;  // upgrade levels
    int careerKills = 0;
    std::vector<int32_t> owned;  // shop items, in the order bought
    int colour = 0, headgear = 0;  // the items worn

    bool operator==(const Progress&) const = default;
    // "340 coins, level 4, upgrades damage 3 health 2 income 1, 2 items owned (worn: 1, 12), 41 kills in all"
    std::string Describe() const;
    // Each field that differs from `other`, named with both values ("coins 340 != 300").
    std::vector<std::string> Differences(const Progress& other) const;
};

// The progress in the world's value assets now.
Progress ReadProgress(sk::World& world);

// The progress saved in `dataFolder`, as the game's save store loads it when the game starts
// there; read from a copy of the store, so the folder is left as it is. Empty, with `error`
// set, when it cannot be read.
std::optional<Progress> ReadSavedProgress(const std::filesystem::path& dataFolder,
                                          const std::filesystem::path& contentRoot, std::string* error);

// The content folder: the one asked for, else $SKYKNOCK_CONTENT, else ./content, else the one
// next to the build tree.
std::filesystem::path FindContent(const std::string& asked);

// Returns the process exit code.
int RunSession(const SessionOptions& options);

}  // namespace skyknock
