/*
 * Dresses a spawned fighter as one slot of the round: SetEnemy copies the slot's identity, looks
 * up its material and puts it on the body's renderers.
 */
#include "game/match/enemy_knockout_material_assign_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/blip_me.h"
#include "game/match/knockout_data.h"

namespace game {

SK_REFLECT(EnemyKnockoutMaterialAssignHandler) {
    SK_FIELDS(knockout, myMeshrenderers, myId, firstOrSecond);
    SK_METHODS(SetEnemy);
}

void EnemyKnockoutMaterialAssignHandler::SetEnemy(int32_t firstSecond) {
    // Stored before the range check, so RoundSlot answers with the requested slot even when the
    // roster has no such slot.
    firstOrSecond = firstSecond;
    if (!knockout || firstSecond < 0 || firstSecond >= static_cast<int32_t>(knockout->roundEnemies.size())) {
        sk::log::Warning("{}: no round slot {} to take an identity from", gameObject()->name(), firstSecond);
        return;
    }
    myId = knockout->roundEnemies[static_cast<size_t>(firstSecond)].myId;
    // An empty roster (-1) has no colour yet: the body keeps the template's suit.
    sk::Material* material = knockout->MaterialOf(myId);
    if (!material) return;
    for (auto& renderer : myMeshrenderers)
        if (renderer) {
            renderer->sharedMaterial = material;
            // Called after the assignment, so the flash component is told once the new material is
            // on the renderer.
            if (BlipMe* flash = BlipMe::Of(renderer.get())) flash->LookApplied(renderer.get());
        }
}

}  // namespace game
