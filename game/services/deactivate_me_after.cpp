/*
 * Starts a routine on each enable that waits for the timer and then deactivates the object;
 * Deactivate can also be called directly.
 */
#include "game/services/deactivate_me_after.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(DeactivateMeAfter) {
    SK_FIELDS(timer);
    SK_METHODS(Deactivate);
}

void DeactivateMeAfter::OnEnable() { StartRoutine(Later()); }

sk::Routine DeactivateMeAfter::Later() {
    co_await sk::Seconds(timer);
    Deactivate();
}

void DeactivateMeAfter::Deactivate() { gameObject()->SetActive(false); }

}  // namespace game
