/*
 * Registers the three input handlers with the type system by name.
 */
#include "game/core/input_manager.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(InputManager) {
    SK_METHODS(OnInputUpdateHandler, OnInputDownHandler, OnInputUPHandler);
}

}  // namespace game
