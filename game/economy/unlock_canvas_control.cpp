/*
 * Switches objects on the unlock canvas according to two shared values, read at the moment of the
 * call, so the values must be set first. It works one way: nothing here hides the rays again or
 * brings back the deactivated parts.
 */
#include "game/economy/unlock_canvas_control.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(UnlockCanvasControl) {
    SK_FIELDS(allUnlocked, weaponUnlocked, toDeactivate, godRays, toActivate);
    SK_METHODS(CanvasControll, CanvasControllDummy);
}

void UnlockCanvasControl::CanvasControll() {
    if (weaponUnlocked && weaponUnlocked->Value && godRays) godRays->SetActive(true);
    if (allUnlocked && allUnlocked->Value == 1) {
        for (auto& o : toDeactivate)
            if (o) o->SetActive(false);
        for (auto& o : toActivate)
            if (o) o->SetActive(true);
    }
}

void UnlockCanvasControl::CanvasControllDummy(sk::Vector3) { CanvasControll(); }

}  // namespace game
