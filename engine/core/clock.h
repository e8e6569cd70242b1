#pragma once
#include <cstdint>

namespace sk {

// Game time as components read it. Inside FixedUpdate and physics callbacks, `time` is the
// fixed-step time and `deltaTime` the fixed step.
struct Clock {
    double time = 0;             // seconds of game time at the current frame (or fixed step)
    double frameTime = 0;        // seconds of game time at the current frame
    double fixedTime = 0;        // seconds of game time at the current fixed step
    double realtimeSinceStartup = 0;
    float deltaTime = 0;         // game seconds since the previous frame (or the fixed step)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;  // 50 steps per simulated second
    // How far the frame is past the last fixed step, in steps (0 to 1): where drawing stands
    // between the last two steps.
    float fixedStepFraction = 1;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    // Frames a second the window loop paces itself to; 0 or less: its own default (60).
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

}  // namespace sk
