#pragma once
// The --autoplay pilot: plays the player's fighter through the on-screen joystick only, as a
// person would. It fights (fetches a gun, keeps a fighting distance from the nearest opponent,
// orbits and dodges bullets, and lets automatic fire shoot), or flies a tour of points for the
// flight tests. It sees what a player sees on screen and touches nothing but the joystick.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Joystick;
class Rigidbody;
class World;
}  // namespace sk

namespace game {
class BulletInitializer;
class IHealthHandler;
class ITarget;
class WeaponAttachHandler;
}  // namespace game

namespace skyknock {

// What the pilot sees in one frame, in play-plane coordinates.
struct PilotSight {
    sk::Vector2 position{0}, velocity{0};
    bool armed = false;
    std::vector<sk::Vector2> guns;  // lying free
    std::vector<sk::Vector2> foes;  // alive
    std::vector<bool> foesArmed;    // as seen: a gun in the hand
    std::vector<int> foesHealth;    // as their health bars show
    struct Shot {
        sk::Vector2 position, velocity;
    };
    std::vector<Shot> shots;  // bullets not the player's own
    struct Box {
        sk::Vector2 min, max;
    };
    std::vector<Box> obstacles;
    Box arena{{-13, 1}, {13, 29}};
    double now = 0;
};

class Autopilot {
public:
    enum class Plan { Tour, Fight };
    static constexpr float kFightDistance = 6.5f;
    // Opponents weaker than this are worth closing in on while others are about.
    static constexpr int kWeakFoe = 55;
    static constexpr float kObstacleMargin = 1.3f;

    // The pelvis is within this distance of a point when the point counts as reached.
    static constexpr float kArrivalRadius = 1.0f;
    // A point not reached in this time is given up, so a blocked pilot keeps flying.
    static constexpr float kGiveUpSeconds = 8.0f;

    // Tours the first arena, whose legs are clear of its ledges and pillar.
    explicit Autopilot(sk::World& world);
    Autopilot(sk::World& world, std::vector<sk::Vector2> tour);
    // Plays the round: Plan::Fight, steered by `seed` where it has choices to make.
    Autopilot(sk::World& world, Plan plan, uint64_t seed = 0);

    // Steers for this frame by setting the scene's on-screen joystick, as a finger would; finds
    // the player's fighter (tagged "Player") and the joystick when they appear.
    void Update(sk::World& world);
    // Lifts the finger off the joystick.
    void Release(sk::World& world);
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

    // Where a fighting pilot wants to be now, before dodging and going round obstacles.
    sk::Vector2 FightGoal(const PilotSight& sight);
    // The spot that hides best from the armed opponents behind the arena's obstacles, not too far.
    sk::Vector2 Cover(const PilotSight& sight);
    // A sidestep away from the most urgent bullet, or zero.
    static sk::Vector2 Dodge(const PilotSight& sight);
    // The first corner to fly by so the way to `goal` clears the obstacles; `goal` when clear.
    static sk::Vector2 Waypoint(const PilotSight& sight, sk::Vector2 goal);
    // The deflection a fighting pilot gives for this sight.
    sk::Vector2 Fight(const PilotSight& sight);

    Plan plan() const { return plan_; }
    sk::Vector2 goal() const { return goal_; }
    const PilotSight& lastSight() const { return sight_; }

private:
    bool findPlayer(sk::World& world);
    void look(sk::World& world);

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

    Plan plan_ = Plan::Tour;
    std::mt19937_64 rng_;
    double nextOrbitChange_ = 0;
    float orbitAngle_ = 0.5f;
    float heightBias_ = 0;
    float orbitSign_ = 1;
    double nextCoverChoice_ = 0;
    sk::Vector2 cover_{0};
    double nearGunSince_ = -1;     // when the pilot came within reach of the gun it is after
    double backOffUntil_ = -1;     // a gun that does not come to hand is left and approached anew
    sk::Vector2 backOffPoint_{0};
    sk::Vector2 goal_{0};
    PilotSight sight_;
    sk::Ref<game::WeaponAttachHandler> hand_;
    sk::Ref<game::ITarget> self_;
    int lookCountdown_ = 0;
    std::vector<sk::Ref<sk::GameObject>> guns_;
    std::vector<sk::Ref<game::ITarget>> foes_;
    std::vector<sk::Ref<game::WeaponAttachHandler>> foeHands_;
    std::vector<sk::Ref<game::IHealthHandler>> foeHealth_;
    std::vector<sk::Ref<game::BulletInitializer>> shots_;
};

}  // namespace skyknock
