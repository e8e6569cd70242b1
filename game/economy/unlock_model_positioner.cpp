/*
 * Raises the assigned event with this object's position as the component starts; later movement is
 * not reported, and without an event nothing happens.
 */
#include "game/economy/unlock_model_positioner.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "game/core/game_event.h"

namespace game {

SK_REFLECT(UnlockModelPositioner) { SK_FIELDS(UnlockModelPositioner_vector3); }

void UnlockModelPositioner::Start() {
    if (UnlockModelPositioner_vector3) UnlockModelPositioner_vector3->Raise(transform()->position());
}

}  // namespace game
