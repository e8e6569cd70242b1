/*
 * Turns the steady clock and the physics world's running totals into one sample per call: each
 * total minus its value at the previous call, stored in a ring of kFrames entries. Restart drops
 * only the starting point, so samples from before a pause still count in the averages and the
 * worst frame.
 */
#include "app/inspector/frame_timings.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace skyknock::inspector {

void FrameTimings::Sample(sk::World& world) {
    const auto now = std::chrono::steady_clock::now();
    const sk::PhysicsWorld* physics = sk::PhysicsWorld::Find(world);
    const double physicsSeconds = physics ? physics->stepSeconds() : 0;
    const uint64_t steps = physics ? physics->steps() : 0;
    if (started_) {
        last_.frameMs = std::chrono::duration<float, std::milli>(now - lastTime_).count();
        // A physics world made since the last sample starts from nothing.
        last_.physicsMs = static_cast<float>(std::max(0.0, physicsSeconds - lastPhysicsSeconds_) * 1000);
        // The counters are unsigned, so subtracting a larger old total would wrap: after 500
        // steps, a new world that reports 3 counts as 3.
        last_.fixedSteps = steps >= lastSteps_ ? static_cast<int>(steps - lastSteps_) : static_cast<int>(steps);
        frameMs_[next_] = last_.frameMs;
        physicsMs_[next_] = last_.physicsMs;
        next_ = (next_ + 1) % kFrames;
        filled_ = std::min(filled_ + 1, kFrames);
    }
    started_ = true;
    lastTime_ = now;
    lastPhysicsSeconds_ = physicsSeconds;
    lastSteps_ = steps;
}

namespace {
float average(const std::array<float, FrameTimings::kFrames>& values, int filled) {
    if (filled == 0) return 0;
    float sum = 0;
    for (float v : values) sum += v;  // unfilled entries are zero
    // Three samples of 10 ms give 30 / 3 = 10, not 30 / 120.
    return sum / filled;
}
}  // namespace

float FrameTimings::averageFrameMs() const { return average(frameMs_, filled_); }
float FrameTimings::averagePhysicsMs() const { return average(physicsMs_, filled_); }
float FrameTimings::worstFrameMs() const { return *std::max_element(frameMs_.begin(), frameMs_.end()); }

}  // namespace skyknock::inspector
