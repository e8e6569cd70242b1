#pragma once
// How a round went for the player, beyond its result: the time the player's fighter was off the
// screen, and the longest it went unarmed while a free gun lay in the arena. Told from the
// game itself (the main camera, the player's hand, the guns), sampled once a frame of play by
// the simulator.
#include "engine/core/ref.h"

namespace sk {
class Transform;
class World;
}  // namespace sk
namespace game {
class WeaponAttachHandler;
}

namespace host {

class PlayerWatch {
public:
    // One frame of `seconds` of the round's play, as the world stands now.
    void Sample(sk::World& world, double seconds);

    double offScreenSeconds() const { return offScreen_; }
    // The longest stretch, to the last sample, the player's hand was empty while a gun lay free.
    double longestUnarmedBesideGun() const { return longestUnarmed_; }

private:
    bool find(sk::World& world);
    sk::Ref<sk::Transform> body_;
    sk::Ref<game::WeaponAttachHandler> hand_;
    double offScreen_ = 0, unarmed_ = 0, longestUnarmed_ = 0;
};

}  // namespace host
