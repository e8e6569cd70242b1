#include "game/host/pilot_seat.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace host {

void PilotSeat::Play(sk::World& world, Pilot& pilot) { Apply(world, pilot.Play(eyes_.Look(world))); }

void PilotSeat::move(sk::World& world, int64_t pointer, Finger& was, const Finger& now) {
    sk::InputSystem* input = sk::InputSystem::Find(world);
    if (!input) return;
    if (now.down && !was.down) input->FeedPointerDown(pointer, now.at);
    else if (now.down) input->FeedPointerMove(pointer, now.at);
    else if (was.down) input->FeedPointerUp(pointer, was.at);
    was = now;
}

void PilotSeat::Apply(sk::World& world, const PilotHands& hands) {
    // The thumb first: with one pointer for both, a lifted thumb frees it for the tap.
    move(world, thumbPointer_, thumb_, hands.thumb);
    Finger tap = hands.tap;
    if (mouse() && thumb_.down) tap.down = false;
    // A tap that stays down is not dragged: it presses where it went down.
    if (tap.down && tap_.down) return;
    move(world, tapPointer_, tap_, tap);
}

void PilotSeat::Release(sk::World& world) { Apply(world, {}); }

}  // namespace host
