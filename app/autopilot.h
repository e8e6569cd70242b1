#pragma once
// The --autoplay pilot: plays the player's fighter through the on-screen joystick only, as a
// person would. It fights (fetches a gun, keeps a fighting distance from the nearest opponent,
// orbits and dodges bullets, and lets automatic fire shoot), or flies a tour of points for the
// flight tests. Between rounds its hand (ScreenHand) taps the buttons on screen where they are
// drawn: through the consent notice and the closed ads, upgrades and the shop, and on to the
// next round. It sees what a player sees and touches nothing but the screen.
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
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

// How the pilot spends its coins on the start screen.
struct SpendingPolicy {
    // The cheapest affordable upgrade card, again while one is affordable (so the three rise
    // together).
    bool upgrades = true;
    // After a knockout victory, the shop: the cheapest look it can afford, bought and so worn.
    // Until one is bought, the shop is looked at again whenever the coins reach the cheapest
    // price seen there.
    bool shopItem = true;

    static SpendingPolicy Nothing() { return {false, false}; }
};

// A button as a person sees it: drawn, pressable and not covered by anything at its centre.
struct SeenButton {
    sk::Ref<sk::GameObject> object;
    sk::Vector2 center{0};  // screen pixels
    std::string label;      // its texts, joined by spaces
    std::string path;       // from its root object, for reports
};

// The pilot's hand on the screens. Each press is a finger put down on the button's centre in
// one frame and lifted the next, through the input system like a touch.
class ScreenHand {
public:
    explicit ScreenHand(SpendingPolicy policy = {});

    // One frame. `roundUnderway`: the pilot's finger is on the joystick, so the screens are
    // looked at only now and then. True while the hand is busy, and the joystick should wait.
    bool Update(sk::World& world, bool roundUnderway);

    // Every button on screen now, topmost canvas last.
    static std::vector<SeenButton> Seen(sk::World& world);
    // Whether a label reads as a way out of a screen ("Close", "X", "Continue", "Next round"...).
    static bool IsWayOn(const std::string& label);
    // The whole number in a text ("Coins: 120", "60 coins", "Level 3"), or -1.
    static int NumberIn(const std::string& text);

    const SpendingPolicy& policy() const { return policy_; }
    int upgradesBought() const { return upgradesBought_; }
    int itemsBought() const { return itemsBought_; }
    int knockoutVictoriesSeen() const { return knockouts_; }
    // What the hand pressed, in order ("Play", "Damage", "Next round"...).
    const std::vector<std::string>& presses() const { return presses_; }

    // Seconds a way-on button is looked at before it is pressed: a person reads the screen first.
    static constexpr double kReadSeconds = 0.8;
    static constexpr int64_t kFinger = 102;  // a second finger, not the joystick's
    // Presses with this pointer instead (0: the mouse), which the joystick uses too: a press
    // then waits until the joystick has been let go.
    void UsePointer(int64_t pointer) {
        finger_ = pointer;
        shared_ = true;
    }

private:
    bool look(sk::World& world, sk::GameObject* canvas, bool roundUnderway);
    bool press(sk::World& world, const SeenButton& button);
    bool spend(sk::World& world, const std::vector<SeenButton>& seen);
    int coinsShown(sk::World& world) const;

    SpendingPolicy policy_;
    // A press in progress: lifted the frame after it went down.
    bool fingerDown_ = false;
    sk::Vector2 fingerAt_{0};
    int64_t finger_ = kFinger;
    bool shared_ = false;
    bool thumbDown_ = false;  // the joystick's finger, this frame
    int settle_ = 0;  // frames to let a press take effect before looking again
    int lookCountdown_ = 0;
    bool busy_ = false;  // what the last look decided, until the next
    // Spending: a card or item that did not take the coins is not pressed again this visit.
    sk::Ref<sk::GameObject> visit_;  // the start screen being shopped on
    std::vector<std::string> refused_;
    std::string expecting_;  // the purchase just pressed, checked against the coins
    std::string lastCard_;
    int coinsBefore_ = -1;
    bool wantItem_ = false;
    int cheapestItem_ = 0;  // the cheapest price seen in the shop (0: not looked yet)
    bool shopOpened_ = false;
    // A knockout victory is counted once for the screen that announced it.
    sk::Ref<sk::GameObject> announced_;
    // A way-on button is pressed once it has been on screen for kReadSeconds.
    std::map<std::string, double> firstSeen_;
    int upgradesBought_ = 0, itemsBought_ = 0, knockouts_ = 0;
    std::vector<std::string> presses_;
};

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
    // Reaches for one gun, each ending in a step back, before the pilot leaves it for others.
    static constexpr int kGiveUpReaches = 3;

    // The pelvis is within this distance of a point when the point counts as reached.
    static constexpr float kArrivalRadius = 1.0f;
    // A point not reached in this time is given up, so a blocked pilot keeps flying.
    static constexpr float kGiveUpSeconds = 8.0f;

    // Tours the first arena, whose legs are clear of its ledges and pillar.
    explicit Autopilot(sk::World& world);
    Autopilot(sk::World& world, std::vector<sk::Vector2> tour);
    // Plays the round: Plan::Fight, steered by `seed` where it has choices to make. `hand`
    // presses the screens' buttons; one that lasts over several rounds remembers what it has
    // seen (a pilot without one has a hand of its own).
    Autopilot(sk::World& world, Plan plan, uint64_t seed = 0, ScreenHand* hand = nullptr);

    // Steers for this frame by setting the scene's on-screen joystick, as a finger would; finds
    // the player's fighter (tagged "Player") and the joystick when they appear. The hand goes
    // first: while it is busy with a screen the joystick is let go.
    void Update(sk::World& world);
    ScreenHand& hand() { return *hand_; }
    // The mouse alone, for the joystick and the buttons, as at a desktop.
    void UseMouse() {
        finger_ = 0;
        hand_->UsePointer(0);
    }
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
    // Where to fly for a moment to get out of a spot it is wedged in, or NaN when not stuck.
    sk::Vector2 Unstick(const PilotSight& sight);
    int escapes() const { return escapes_; }
    static constexpr double kStuckSeconds = 2.0;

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
    int64_t finger_ = kFinger;
    sk::Vector2 fingerAt_{0};
    bool touching_ = false;
    ScreenHand ownHand_;
    ScreenHand* hand_ = &ownHand_;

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
    sk::Vector2 reachingFor_{NAN};  // the gun the reaches were for
    int reaches_ = 0;
    std::vector<sk::Vector2> givenUpGuns_;  // where guns lie that never came to hand
    sk::Vector2 goal_{0};
    double stuckSince_ = -1, escapeUntil_ = -1;
    sk::Vector2 stuckFrom_{0}, escapePoint_{0};
    int escapes_ = 0;
    PilotSight sight_;
    sk::Ref<game::WeaponAttachHandler> gunHand_;
    sk::Ref<game::ITarget> self_;
    int lookCountdown_ = 0;
    bool busy_ = false;  // what the last look decided, until the next
    std::vector<sk::Ref<sk::GameObject>> guns_;
    std::vector<sk::Ref<game::ITarget>> foes_;
    std::vector<sk::Ref<game::WeaponAttachHandler>> foeHands_;
    std::vector<sk::Ref<game::IHealthHandler>> foeHealth_;
    std::vector<sk::Ref<game::BulletInitializer>> shots_;
};

}  // namespace skyknock
