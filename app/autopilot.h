#pragma once
// The --autoplay pilot: flies the player's fighter round a tour of points by steering the
// on-screen joystick, so headless runs and tests exercise real flight. A tool, not game code.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class Joystick;
class Rigidbody;
class World;
}  // namespace sk

namespace skyknock {

class Autopilot {
public:
    // The pelvis is within this distance of a point when the point counts as reached.
    static constexpr float kArrivalRadius = 1.0f;
    // A point not reached in this time is given up, so a blocked pilot keeps flying.
    static constexpr float kGiveUpSeconds = 8.0f;

    // Tours the first arena, whose legs are clear of its ledges and pillar.
    explicit Autopilot(sk::World& world);
    Autopilot(sk::World& world, std::vector<sk::Vector2> tour);

    // Steers for this frame by setting the scene's on-screen joystick, as a finger would; finds
    // the player's fighter (tagged "Player") and the joystick when they appear.
    void Update(sk::World& world);
    // Advances the tour for a pelvis at `position` and returns the joystick deflection to use.
    sk::Vector2 Fly(sk::Vector2 position, sk::Vector2 velocity, double now);

    const std::vector<sk::Vector2>& tour() const { return tour_; }
    size_t targetIndex() const { return target_; }
    sk::Vector2 target() const { return tour_[target_]; }
    int reached() const { return reached_; }
    int givenUp() const { return givenUp_; }
    sk::Vector2 deflection() const { return deflection_; }
    // Seconds each reached point took, in order.
    const std::vector<float>& legTimes() const { return legTimes_; }

    // The deflection that flies a body at `position` with `velocity` towards `target`.
    static sk::Vector2 Steer(sk::Vector2 position, sk::Vector2 velocity, sk::Vector2 target);

private:
    bool findPlayer(sk::World& world);

    std::vector<sk::Vector2> tour_;
    size_t target_ = 0;
    int reached_ = 0;
    int givenUp_ = 0;
    double legStart_ = -1;
    std::vector<float> legTimes_;
    sk::Vector2 deflection_{0};
    sk::Ref<sk::Rigidbody> pelvis_;
    sk::Ref<sk::Joystick> joystick_;
    static constexpr int64_t kFinger = 101;  // a touch, not the mouse
    bool touching_ = false;
};

}  // namespace skyknock
