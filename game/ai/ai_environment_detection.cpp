#include "game/ai/ai_environment_detection.h"

#include "engine/core/type_builder.h"
#include "game/ai/ai_input_handler.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(AI_EnvironmentDetection) {}

void AI_EnvironmentDetection::Start() { aiInputHandler_ = FighterRoot(this)->GetComponent<AIInputHandler>(); }

void AI_EnvironmentDetection::OnTriggerEnter(sk::Collider* other) {
    if (aiInputHandler_ && other) aiInputHandler_->EnvironmentTriggerDetectedItemHandler(other);
}

}  // namespace game
