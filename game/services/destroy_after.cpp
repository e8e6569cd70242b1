/*
 * Schedules the object's destruction on enable, with timer as the delay.
 */
#include "game/services/destroy_after.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(DestroyAfter) { t.field("timer", &DestroyAfter::timer); }

void DestroyAfter::OnEnable() { world().Destroy(gameObject(), timer); }

}  // namespace game
