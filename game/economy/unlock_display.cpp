/*
 * Separates the part worth showing from a weapon copy and switches the copy off. Without a set
 * model or a blip to fall back on, the weapon is still hidden and the result is null.
 */
#include "game/economy/unlock_display.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "game/combat/weapon_blip.h"

namespace game {

SK_REFLECT(UnlockDisplay) {
    SK_FIELDS(scripts, gameObjects, model);
}

sk::GameObject* UnlockDisplay::DeactivateWeapon(sk::Transform* parent) {
    sk::Transform* shown = model.get();
    const bool blipModel = !shown;
    if (blipModel) {
        WeaponBlip* blip = gameObject()->GetComponentInChildren<WeaponBlip>(true);
        shown = blip ? blip->transform() : nullptr;
    }
    if (shown && parent) {
        // Must happen before the weapon is deactivated below: a model still underneath it would
        // disappear with it.
        shown->SetParent(parent, true);
        if (blipModel)
            for (sk::Transform* child : shown->children()) child->gameObject()->SetActive(false);
        shown->gameObject()->SetActive(true);
    }
    gameObject()->SetActive(false);
    return shown ? shown->gameObject() : nullptr;
}

}  // namespace game
