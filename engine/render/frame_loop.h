#pragma once
// The one frame loop every platform runs: `frame` is called once per displayed frame until it
// returns false, and then this returns. On the desktop the loop is paced here
// (`framesPerSecond` a second, or flat out when `paced` is false); in the browser each frame
// waits for the page's next animation frame, so the page stays responsive between frames.
#include <functional>

namespace sk {

struct FramePacing {
    bool paced = true;
    int framesPerSecond = 60;
};

// noexcept, like every function on the way down to it from main: the browser build suspends the
// frame loop between frames, which it can do only through plain calls.
void RunFrames(const std::function<bool()>& frame, const std::function<FramePacing()>& pacing) noexcept;

}  // namespace sk
