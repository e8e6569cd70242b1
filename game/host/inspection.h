#pragma once
// What the live inspector (app/inspector) asks of the game: which object a click on a part in
// the arena picks, and the game's event assets with the listeners registered on them now.
#include <cstddef>
#include <string>
#include <vector>

namespace sk {
class Collider;
class GameObject;
class World;
}  // namespace sk

namespace host {

// The object a hit on `part` picks: a gun (its root carries the shooter), lying in the arena or
// held, else the fighter the part belongs to (its root carries the input side). Of the trigger
// volumes only a lying gun's own counts: a fighter's senses reach far past its body and would
// catch clicks meant for what lies near it. Null for anything else (the arena, obstacles).
sk::GameObject* PickedFighterOrGun(const sk::Collider& part);

struct LiveEvent {
    std::string name;
    // Registered now (enabled and active), in the order a raise calls them: the newest first.
    std::vector<sk::GameObject*> listeners;
    size_t codeCallbacks = 0;  // callbacks code added to the event's own lists
};
// Every event asset, by name.
std::vector<LiveEvent> LiveEvents(sk::World& world);

}  // namespace host
