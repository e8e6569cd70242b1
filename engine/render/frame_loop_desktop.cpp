#include "engine/render/frame_loop.h"

#include <chrono>
#include <thread>

namespace sk {

void RunFrames(const std::function<bool()>& frame, const std::function<FramePacing()>& pacing) noexcept {
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        if (!frame()) return;
        // Sixty frames a second (or the game's own target), also without vsync or on faster displays.
        const FramePacing p = pacing();
        if (p.paced && p.framesPerSecond > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(996000 / p.framesPerSecond));
    }
}

}  // namespace sk
