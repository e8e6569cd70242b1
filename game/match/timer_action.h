#pragma once
// Runs the designer's responses once, a number of seconds after it starts.
#include "engine/core/component.h"
#include "engine/core/response_list.h"

namespace game {

class TimerAction : public sk::Component {
    SK_OBJECT(TimerAction, sk::Component)
public:
    sk::ResponseList<> OnTimerAction;
    float timer = 0;

    void Start() override;

private:
    sk::Routine Countdown();
};

}  // namespace game
