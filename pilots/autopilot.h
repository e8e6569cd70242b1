#pragma once
// The autopilot: plays the player's fighter through the on-screen joystick only, as a person
// would, from what the screen shows (host::PilotView). It fights (fetches a gun, keeps a
// fighting distance from the nearest opponent, orbits and dodges bullets, and lets automatic
// fire shoot), or flies a tour of points for the flight tests. Between rounds its hand
// (ScreenHand) taps the buttons on screen.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "game/host/pilot_view.h"
#include "pilots/screen_hand.h"

namespace pilots {

// What the pilot makes of the view in one frame, in play-plane coordinates.
struct PilotSight {
    sk::Vector2 position{0}, velocity{0};
    bool armed = false;
    std::vector<sk::Vector2> guns;  // lying free
    std::vector<sk::Vector2> foes;  // standing
    std::vector<bool> foesArmed;    // as seen: a gun in the hand
    std::vector<float> foesHealth;  // as their health bars show (0 to 1)
    struct Shot {
        sk::Vector2 position, velocity;
    };
    std::vector<Shot> shots;  // bullets not the player's own
    using Box = host::PlaneBox;
    std::vector<Box> obstacles;
    Box arena{{-13, 1}, {13, 29}};
    double now = 0;

    // The sight of a view: the player's fighter, the opponents still standing, the guns and the
    // bullets coming, the placed level's obstacles and bounds.
    static PilotSight Of(const host::PilotView& view);
};

// What the fighting pilot does besides fetching guns and letting automatic fire shoot; each
// can be switched off to measure what it is worth (skyknock simulate --pilot no-dodge).
struct PilotSkills {
    bool dodge = true;     // sidesteps the bullets coming at it
    bool cover = true;     // out of the fight, hides behind obstacles from armed opponents
    bool position = true;  // chooses where to fight: circles the threat, closes in on the weak
};

class Autopilot : public host::Pilot {
public:
    enum class Plan { Tour, Fight };
    using Skills = PilotSkills;
    static constexpr float kFightDistance = 6.5f;
    // Opponents whose health bars show less than this are worth closing in on while others are
    // about.
    static constexpr float kWeakFoe = 0.22f;
    static constexpr float kObstacleMargin = 1.3f;
    // Reaches for one gun, each ending in a step back, before the pilot leaves it for others.
    static constexpr int kGiveUpReaches = 3;

    // The pelvis is within this distance of a point when the point counts as reached.
    static constexpr float kArrivalRadius = 1.0f;
    // A point not reached in this time is given up, so a blocked pilot keeps flying.
    static constexpr float kGiveUpSeconds = 8.0f;

    // Tours the first arena, whose legs are clear of its ledges and pillar.
    Autopilot();
    explicit Autopilot(std::vector<sk::Vector2> tour);
    // Plays the round: Plan::Fight, steered by `seed` where it has choices to make. `hand`
    // presses the screens' buttons; one that lasts over several rounds remembers what it has
    // seen (a pilot without one has a hand of its own).
    Autopilot(Plan plan, uint64_t seed = 0, ScreenHand* hand = nullptr, Skills skills = PilotSkills());
    const Skills& skills() const { return skills_; }

    // One frame: the hand goes first, and while it is busy with a screen the thumb is off the
    // joystick; otherwise the thumb steers the player's fighter.
    host::PilotHands Play(const host::PilotView& view) override;
    ScreenHand& hand() { return *hand_; }
    // The tap and the thumb are one pointer, as at a desktop with the mouse alone.
    void ShareThePointer() { hand_->ShareThePointer(); }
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
    // The spot that hides best from the armed opponents behind the arena's obstacles, not too far
    // (without the cover skill: a spot as far from them, in the open).
    sk::Vector2 Cover(const PilotSight& sight);
    // A sidestep away from the most urgent bullet, or zero.
    static sk::Vector2 Dodge(const PilotSight& sight);
    // The first corner to fly by so the way to `goal` clears the obstacles; `goal` when clear.
    static sk::Vector2 Waypoint(const PilotSight& sight, sk::Vector2 goal);
    // The deflection a fighting pilot gives for this sight.
    sk::Vector2 Fight(const PilotSight& sight);
    // Where to fly for a moment to get out of a spot it is wedged in, or NaN when not stuck.
    sk::Vector2 Unstick(const PilotSight& sight);
    int escapes() const { return escapes_; }
    static constexpr double kStuckSeconds = 2.0;

    Plan plan() const { return plan_; }
    sk::Vector2 goal() const { return goal_; }
    const PilotSight& lastSight() const { return sight_; }

private:
    void newFighter();

    std::vector<sk::Vector2> tour_;
    size_t target_ = 0;
    int reached_ = 0;
    int givenUp_ = 0;
    double legStart_ = -1;
    std::vector<float> legTimes_;
    sk::Vector2 deflection_{0};
    uint64_t fighter_ = 0;  // the player's fighter being flown
    host::Finger thumb_;
    ScreenHand ownHand_;
    ScreenHand* hand_ = &ownHand_;

    // Without the skill of positioning: where the armed pilot drifts to, and until when.
    sk::Vector2 Wander(const PilotSight& sight);

    Plan plan_ = Plan::Tour;
    Skills skills_;
    sk::Vector2 wanderPoint_{0};
    double nextWander_ = 0;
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
    sk::Vector2 reachingFor_{NAN};  // the gun the reaches were for
    int reaches_ = 0;
    std::vector<sk::Vector2> givenUpGuns_;  // where guns lie that never came to hand
    sk::Vector2 goal_{0};
    double stuckSince_ = -1, escapeUntil_ = -1;
    sk::Vector2 stuckFrom_{0}, escapePoint_{0};
    int escapes_ = 0;
    PilotSight sight_;
};

}  // namespace pilots
