/*
 * Start launches a routine that reads timer once, when its wait begins, then invokes the
 * responses.
 */
#include "game/match/timer_action.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(TimerAction) { SK_FIELDS(OnTimerAction, timer); }

void TimerAction::Start() { StartRoutine(Countdown()); }

sk::Routine TimerAction::Countdown() {
    co_await sk::Seconds(timer);
    OnTimerAction.Invoke();
}

}  // namespace game
