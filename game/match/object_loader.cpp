/*
 * Instantiates the human template once at the marker's position, with a fixed rotation instead of
 * the marker's, and does nothing if either reference is unset.
 */
#include "game/match/object_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(ObjectLoader) { SK_FIELDS(human, humanSpawnPosition); }

void ObjectLoader::Start() {
    if (!human || !humanSpawnPosition) return;
    world().Instantiate(human.get(), humanSpawnPosition->position(), sk::Quaternion(1, 0, 0, 0));
}

}  // namespace game
