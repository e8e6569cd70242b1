#pragma once
// Picking in the arena: what a click on the game's screen lands on, as the inspector selects it.
#include "engine/core/math.h"

namespace sk {
class GameObject;
class World;
}  // namespace sk

namespace skyknock::inspector {

// The fighter or gun under a point of the game's screen (pixels from its bottom-left corner),
// seen through the main camera, nearest first: a fighter's limb picks the fighter's root, a
// gun's part (lying in the arena or held) picks the gun (host::PickedFighterOrGun). Null when
// the point is on neither.
sk::GameObject* PickFighterOrGun(sk::World& world, const sk::Vector2& screenPoint);

}  // namespace skyknock::inspector
