/*
 * Registers a response list and the method that invokes it, for wiring to an animation's end.
 */
#include "game/services/on_animation_end.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(OnAnimationEnd) {
    SK_FIELDS(OnAnimationEndEvent);
    SK_METHODS(OnAnimationEnded);
}

void OnAnimationEnd::OnAnimationEnded() { OnAnimationEndEvent.Invoke(); }

}  // namespace game
