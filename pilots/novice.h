#pragma once
// The novice: a person playing for the first time, at the joystick. A player model, not a
// brain: it knows only what the screen tells it (its own fighter under the YOU mark, the
// fighters and things drawn, the arrows on the HUD, the words of the hints), acts on what it saw
// a reaction time ago (never under 250 ms), and its thumb wanders. It does not know the game's
// rules: that guns exist and are picked up by touching them it learns from the screen (a hint
// that speaks of guns, the arrow beside its fighter, a gun come to hand), never from a rule.
// Alone it only steers; the catalog pairs it with a hand that presses the screens' buttons.
//
// Its sources include nothing of the game but the pilot's view (a test keeps it so).
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "game/host/pilot_view.h"

namespace pilots {

class Novice : public host::Pilot {
public:
    explicit Novice(uint64_t seed);

    // Only the thumb: the tap is left to the hand the novice is paired with.
    host::PilotHands Play(const host::PilotView& view) override;

    // A person's quickest answer to what the screen shows; each novice is a little slower.
    static constexpr double kQuickestReaction = 0.25;
    static constexpr double kSlowestReaction = 0.40;
    // Seconds a newly shown screen is looked at before the joystick is touched.
    static constexpr double kFirstLookSeconds = 1.2;
    // Seconds a person told about guns takes to spot one on the screen.
    static constexpr double kSpotGunSeconds = 1.0;
    // Seconds between readings of the screen's words (reading is slow).
    static constexpr double kReadEverySeconds = 0.5;

    double reaction() const { return reaction_; }
    // What it has learnt from the screen: that guns are there to be fetched.
    bool knowsGuns() const { return knowsGuns_; }
    // What it is doing, as of the last frame.
    enum class Doing { Waiting, Looking, FollowingArrow, FetchingGun, Approaching, Fighting, Lost, Escaping };
    Doing doing() const { return doing_; }
    sk::Vector2 deflection() const { return thumb_; }

private:
    // What one frame shows, as far as a person takes it in.
    struct Glance {
        double now = 0;
        uint64_t screenId = 0;
        bool joystick = false;
        sk::Vector2 joystickCentre{0}, joystickRadius{0};
        bool arenaShown = false;
        host::PlaneBox arena;
        bool meSeen = false;
        uint64_t me = 0;
        sk::Vector2 position{0}, velocity{0}, onScreen{0};
        bool armed = false;
        std::vector<sk::Vector2> foes;  // standing opponents
        struct Gun {
            uint64_t id;
            sk::Vector2 position;
        };
        std::vector<Gun> guns;  // things lying about: guns to whoever knows what they are
        bool arrowBeside = false;  // an arrow drawn beside the player's fighter
        sk::Vector2 arrowWay{0};
        bool arrowToMe = false;  // the YOU arrow at the screen's edge
        sk::Vector2 arrowToMeWay{0};
    };
    Glance glance(const host::PilotView& view);
    void read(const host::PilotView& view);
    const Glance& seen(double now) const;  // the glance a reaction time old
    sk::Vector2 goal(const Glance& g);
    sk::Vector2 steer(const Glance& g, sk::Vector2 goal) const;
    void wander(double dt);
    float uniform(float a, float b);

    std::mt19937_64 rng_;
    double reaction_;
    float cruise_, fightDistance_;
    std::deque<Glance> glances_;
    double lastRead_ = -1;
    bool knowsGuns_ = false;
    uint64_t screen_ = 0;
    double screenSince_ = -1;
    bool touched_ = false;
    std::map<uint64_t, double> gunsFirstSeen_;
    sk::Vector2 aimOffset_{0}, tremor_{0};
    double lastFrame_ = -1;
    float orbitSide_ = 1;
    double nextSideChange_ = 0, nextWanderTurn_ = 0;
    sk::Vector2 wanderWay_{0, 1};
    sk::Vector2 stuckFrom_{0};
    double stuckSince_ = -1, escapeUntil_ = -1;
    sk::Vector2 escapeWay_{0};
    Doing doing_ = Doing::Waiting;
    sk::Vector2 thumb_{0};
};

}  // namespace pilots
