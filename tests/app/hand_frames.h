#pragma once
// A pilot's hand alone at the screens, for the tests of what it presses: each frame it is shown
// the view and its finger goes through the seat as a touch.
#include "engine/core/world.h"
#include "game/host/pilot_seat.h"
#include "pilots/screen_hand.h"

namespace pilots::testing {

inline ScreenHand::Answer HandFrame(sk::World& world, host::PilotSeat& seat, ScreenHand& hand, bool thumbDown = false) {
    const ScreenHand::Answer answer = hand.Play(seat.eyes().Look(world), thumbDown);
    seat.Apply(world, {{}, answer.tap});
    return answer;
}

}  // namespace pilots::testing
