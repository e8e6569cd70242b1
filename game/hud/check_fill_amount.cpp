/*
 * Polls a progress value and deactivates its own object when the value is 1.0 or more; an unset
 * value does nothing.
 */
#include "game/hud/check_fill_amount.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(CheckFIllAmount) { SK_FIELDS(progressionValue); }

void CheckFIllAmount::Update() {
    if (progressionValue && progressionValue->Value >= 1.0f) gameObject()->SetActive(false);
}

}  // namespace game
