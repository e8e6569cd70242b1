#include "game/match/knockout_data_handler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/services/haptics.h"
#include "game/core/game_event.h"
#include "engine/ui/image.h"
#include "game/match/enemy_data_ui_reader.h"
#include "game/match/knockout_data.h"
#include "game/services/haptic_handler.h"

namespace game {

SK_REFLECT(KnockoutDataHandler) {
    SK_FIELDS(knockoutData, triggerSave, groupHolder, calculationDelay);
    SK_METHODS(OnKnockoutOpen, ApplyRoundResult, SetMyMaterials, SetDefeatedEnemies);
}

void KnockoutDataHandler::Start() { StartRoutine(ShowRoster()); }

sk::Routine KnockoutDataHandler::ShowRoster() {
    co_await sk::Seconds(3);
    shown_ = true;
    SetMyMaterials(false);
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
        // A round won before the board's first look: entries out from earlier rounds are marked
        // first, so only this round's get coins.
        if (!shown_) {
            shown_ = true;
            SetMyMaterials(false);
        }
        knockoutData->OnRoundWonEliminateDeadOponents();
        SetMyMaterials(true);
        BoardShown.Invoke(true);
        knockoutData->ChooseRoundEnemies();
        sk::log::Info("Knockout board: {} left in the tournament", knockoutData->GetSurvivors());
    }
    if (triggerSave) triggerSave->Raise();
    if (auto* haptic = GetComponent<CallHaptic>()) haptic->ManualHaptic(sk::HapticTypes::LightImpact);
}

void KnockoutDataHandler::OnDestroyRequested() {
    // A restart or a quit before the board's delay ran out must not lose the won round: it is
    // applied and saved now, while the save store and its listener are still there.
    if (pending_) ApplyRoundResult();
}

}  // namespace game

namespace game {

void KnockoutDataHandler::SetMyMaterials(bool displayMOney) {
    if (!knockoutData) return;
    const size_t n = std::min(readers.size(), knockoutData->allArenaEnemies.size());
    for (size_t i = 0; i < n; ++i)
        if (EnemyDataUIReader* r = readers[i].get()) r->SetupReader(knockoutData->allArenaEnemies[i], displayMOney);
}

void KnockoutDataHandler::SetDefeatedEnemies() {
    if (!knockoutData || !groupHolder) return;
    const int n = std::min(groupHolder->childCount(), static_cast<int>(knockoutData->allArenaEnemies.size()));
    for (int i = 0; i < n; ++i) {
        if (!knockoutData->allArenaEnemies[i].defeated) continue;
        sk::Transform* badge = groupHolder->GetChild(i);
        if (badge->childCount() == 0) continue;
        if (auto* image = badge->GetChild(0)->gameObject()->GetComponent<sk::Image>()) image->color = {0, 0, 0, 1};
    }
}

void KnockoutDataHandler::SetupEnemyDataReaders(const std::vector<sk::Ref<EnemyDataUIReader>>& reader) {
    readers = reader;
    if (shown_) SetMyMaterials(false);
}

}  // namespace game
