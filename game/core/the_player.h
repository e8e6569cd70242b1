#pragma once
// Marks the player's fighter, so code that needs the player (the gun spawner draws around it)
// finds it by type wherever it sits.
#include "engine/core/component.h"

namespace game {

class ThePlayer : public sk::Component {
    SK_OBJECT(ThePlayer, sk::Component)
};

}  // namespace game
