#include "engine/render/frame_loop.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

namespace sk {

namespace {

// Hands the thread back to the browser until its next animation frame. The build suspends
// only the functions on the way down to here (ASYNCIFY without indirect calls), so the
// caller's locals (the world, the window, the systems) stay where they are.
// The page counts frames (its first one says the game is up).
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    Module.skyknockFrames = (Module.skyknockFrames || 0) + 1;
    await new Promise((resolve) => requestAnimationFrame(resolve));
});

}  // namespace

// The browser paces frames itself (its animation frames, at the display's rate).
void RunFrames(const std::function<bool()>& frame, const std::function<FramePacing()>&) noexcept {
    while (frame()) waitForAnimationFrame();
    // The page may say what happens now; the canvas keeps the last frame.
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
}

}  // namespace sk
