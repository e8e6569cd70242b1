#pragma once
// One run of the game: content, data folder, the first scene and the frame loop.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
    bool watch = false;    // apply content saved while the game runs (a window or offscreen)
    std::string screen;     // one screen with sample progress (ScreenNames)
    std::string makeIcons;  // folder the icon maker writes the shop's icons into
    int rounds = 5;
    WindowSettings window;
};

// The content folder: the one asked for, else $SKYKNOCK_CONTENT, else ./content, else the one
// next to the build tree.
std::filesystem::path FindContent(const std::string& asked);

// Returns the process exit code.
int RunSession(const SessionOptions& options) noexcept;  // it runs the frame loop

}  // namespace skyknock
