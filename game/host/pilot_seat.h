#pragma once
// The seat a pilot plays from: each frame it shows the pilot the view of the last frame drawn
// and puts the pilot's fingers on the screen through the input system, as touches (or, at a
// desktop, both as the mouse).
#include <cstdint>

#include "game/host/pilot_eyes.h"
#include "game/host/pilot_view.h"

namespace sk {
class World;
}

namespace host {

class PilotSeat {
public:
    // Call before each world step.
    void Play(sk::World& world, Pilot& pilot);
    // Feeds the fingers as given (a pilot's answer, or a test's).
    void Apply(sk::World& world, const PilotHands& hands);
    // Lifts every finger off the screen.
    void Release(sk::World& world);
    // The mouse alone for both fingers, as at a desktop: a tap then waits for the thumb to lift.
    void UseMouse() { thumbPointer_ = tapPointer_ = 0; }
    bool mouse() const { return thumbPointer_ == tapPointer_; }

    PilotEyes& eyes() { return eyes_; }
    const PilotView& view() const { return eyes_.view(); }

    static constexpr int64_t kThumb = 101, kTap = 102;  // touches, not the mouse

private:
    void move(sk::World& world, int64_t pointer, Finger& was, const Finger& now);

    PilotEyes eyes_;
    int64_t thumbPointer_ = kThumb, tapPointer_ = kTap;
    Finger thumb_, tap_;
};

}  // namespace host
