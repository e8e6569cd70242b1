#include "game/match/knockout_data_handler.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/haptics.h"
#include "game/core/game_event.h"
#include "game/match/knockout_data.h"
#include "game/services/haptic_handler.h"

namespace game {

SK_REFLECT(KnockoutDataHandler) {
    SK_FIELDS(knockoutData, triggerSave, groupHolder, calculationDelay);
    SK_METHODS(OnKnockoutOpen, ApplyRoundResult);
}

void KnockoutDataHandler::Start() { StartRoutine(ShowRoster()); }

sk::Routine KnockoutDataHandler::ShowRoster() {
    co_await sk::Seconds(3);
    BoardShown.Invoke(false);
}

void KnockoutDataHandler::OnKnockoutOpen() {
    pending_ = true;
    StartRoutine(Result());
}

sk::Routine KnockoutDataHandler::Result() {
    co_await sk::Seconds(calculationDelay);
    if (pending_) ApplyRoundResult();
}

void KnockoutDataHandler::ApplyRoundResult() {
    pending_ = false;
    if (!knockoutData) return;
    // After the onboarding round the roster is empty (reset by the referee): nothing to knock
    // out; the next load draws the first tournament.
    const bool empty = knockoutData->allArenaEnemies.empty() || knockoutData->allArenaEnemies[0].myId < 0;
    if (!empty) {
        knockoutData->OnRoundWonEliminateDeadOponents();
        BoardShown.Invoke(true);
        knockoutData->ChooseRoundEnemies();
        sk::log::Info("Knockout board: {} left in the tournament", knockoutData->GetSurvivors());
    }
    if (triggerSave) triggerSave->Raise();
    if (auto* haptic = GetComponent<CallHaptic>()) haptic->ManualHaptic(sk::HapticTypes::LightImpact);
}

void KnockoutDataHandler::OnDestroy() {
    // A restart pressed before the board's delay ran out must not lose the won round.
    if (pending_) ApplyRoundResult();
}

}  // namespace game
