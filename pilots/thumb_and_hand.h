#pragma once
// A pilot that only steers, paired with a hand on the screens' buttons: the hand goes first, and
// while it is at work on a screen the thumb is off the joystick.
#include <memory>

#include "game/host/pilot_view.h"
#include "pilots/screen_hand.h"

namespace pilots {

class ThumbAndHand : public host::Pilot {
public:
    ThumbAndHand(std::unique_ptr<host::Pilot> thumb, ScreenHand& hand) : thumb_(std::move(thumb)), hand_(hand) {}

    host::PilotHands Play(const host::PilotView& view) override {
        host::PilotHands hands;
        const ScreenHand::Answer answer = hand_.Play(view, thumbDown_);
        if (!answer.busy) hands = thumb_->Play(view);
        hands.tap = answer.tap;
        thumbDown_ = hands.thumb.down;
        return hands;
    }
    host::Pilot& thumb() { return *thumb_; }

private:
    std::unique_ptr<host::Pilot> thumb_;
    ScreenHand& hand_;
    bool thumbDown_ = false;
};

}  // namespace pilots
