#pragma once
// One run of the game: content, data folder, the first scene and the frame loop.
#include <cstdint>
#include <string>

namespace skyknock {

struct WindowSettings {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool offscreen = false;
    std::string screenshot;
};

struct SessionOptions {
    bool headless = false;
    int frames = -1;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string contentDir;
    bool checkContent = false;
    bool autoplay = false;
    WindowSettings window;
};

// Returns the process exit code.
int RunSession(const SessionOptions& options);

}  // namespace skyknock
