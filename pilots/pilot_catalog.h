#pragma once
// The pilots a host can put at the controls by name (skyknock simulate --pilot NAME).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/host/pilot_view.h"
#include "pilots/screen_hand.h"

namespace pilots {

// Every pilot's name, the default first.
const std::vector<std::string>& PilotNames();

// The named pilot for one round, steered by `seed` where it has choices to make; `hand` presses
// the screens' buttons and outlasts the round. Null for a name not in PilotNames().
std::unique_ptr<host::Pilot> MakePilot(const std::string& name, uint64_t seed, ScreenHand& hand);

}  // namespace pilots
