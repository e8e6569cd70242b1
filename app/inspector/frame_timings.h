#pragma once
// What the inspector's timings tab shows: the last frames' wall-clock length, the time Bullet
// took in them and how many fixed steps they ran, the renderer's counts and the world's size.
// Sampled only while the inspector is open.
#include <array>
#include <chrono>
#include <cstdint>

namespace sk {
class World;
}

namespace skyknock::inspector {

struct FrameSample {
    float frameMs = 0;    // wall clock since the previous sample
    float physicsMs = 0;  // inside Bullet's step during that time
    int fixedSteps = 0;
};

class FrameTimings {
public:
    static constexpr int kFrames = 120;

    // Takes this frame's sample. The first after a pause (the inspector closed) only starts the clock.
    void Sample(sk::World& world);
    void Restart() { started_ = false; }

    // The samples oldest first (kFrames of them; unfilled ones are zero), for a plot.
    const std::array<float, kFrames>& frameMsHistory() const { return frameMs_; }
    const std::array<float, kFrames>& physicsMsHistory() const { return physicsMs_; }
    int historyOffset() const { return next_; }  // where the oldest sample is
    const FrameSample& last() const { return last_; }
    // Averages over the filled part of the history.
    float averageFrameMs() const;
    float averagePhysicsMs() const;
    float worstFrameMs() const;

private:
    std::array<float, kFrames> frameMs_{};
    std::array<float, kFrames> physicsMs_{};
    int next_ = 0, filled_ = 0;
    FrameSample last_;
    bool started_ = false;
    std::chrono::steady_clock::time_point lastTime_{};
    double lastPhysicsSeconds_ = 0;
    uint64_t lastSteps_ = 0;
};

}  // namespace skyknock::inspector
