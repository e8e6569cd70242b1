#include "game/core/input_manager.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(InputManager) {
    t.method("OnInputUpdateHandler", &InputManager::OnInputUpdateHandler);
    t.method("OnInputDownHandler", &InputManager::OnInputDownHandler);
    t.method("OnInputUPHandler", &InputManager::OnInputUPHandler);
}

}  // namespace game
