#pragma once
// What a round comes to, heard from the game's own events: the one round observer of the
// headless autoplay and the simulator. The events are the ones the round's referee holds (its
// typed references), not looked up by name, so a renamed event asset is still heard.
#include <string>
#include <vector>

#include "engine/core/callback_list.h"

namespace sk {
class World;
}
namespace game {
class BoolValue;
}

namespace host {

class RoundWatcher {
public:
    enum class End { None, Won, Lost, KnockoutVictory };

    RoundWatcher() = default;
    // The hooks hold on to it.
    RoundWatcher(const RoundWatcher&) = delete;
    RoundWatcher& operator=(const RoundWatcher&) = delete;

    // Hooks the round of the game scene loaded now. False, with `error` saying what is missing,
    // when the scene has no referee or the referee lacks an event.
    bool Watch(sk::World& world, std::string* error);
    // Unhooks; what was heard stays readable.
    void Stop() { hooks_.clear(); }

    // How the round ended so far: a knockout victory outranks the win heard with it.
    End end() const { return end_; }
    bool ended() const { return end_ != End::None; }
    // Opponents the player knocked out this round.
    int kills() const { return kills_; }
    // Whether the round has begun (the start screen is gone).
    bool started() const;

    // Whether the round in the scene now is decided (the game-over flag the referee raises), for
    // hosts that only need to know when to start the next.
    static bool Over(sk::World& world);
    // The arena the round is played in (the level placed in the scene), or "".
    static std::string Arena(sk::World& world);
    // The fighters as they stand: the player's health left, and the damage dealt to the others.
    struct Fighters {
        int playerHealth = 0;
        int damageDealt = 0;
    };
    static Fighters Tally(sk::World& world);
    // Whether the player's fighter holds a gun now.
    static bool PlayerArmed(sk::World& world);

private:
    End end_ = End::None;
    int kills_ = 0;
    const game::BoolValue* started_ = nullptr;  // an asset: it lives as long as the world
    std::vector<sk::Connection> hooks_;
};

}  // namespace host
