/*
 * Registers the OnActivate field and the ActivateMe method with the engine's reflection.
 */
#include "game/match/activator_action.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(ActivatorAction) {
    SK_FIELDS(OnActivate);
    SK_METHODS(ActivateMe);
}

}  // namespace game
