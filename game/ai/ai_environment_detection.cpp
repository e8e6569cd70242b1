/*
 * Remembers which colliders are in the trigger volume so that their entry can be replayed. Enter
 * and exit events maintain the list, and Resense passes its live entries to the fighter's
 * AIInputHandler again.
 */
#include "game/ai/ai_environment_detection.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "game/ai/ai_input_handler.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(AI_EnvironmentDetection) { SK_METHODS(Resense); }

void AI_EnvironmentDetection::Start() { aiInputHandler_ = FighterRoot(this)->GetComponent<AIInputHandler>(); }

void AI_EnvironmentDetection::OnTriggerEnter(sk::Collider* other) {
    if (!other) return;
    // A collider already listed is not added twice, though the handler still hears of the entry.
    if (std::none_of(inside_.begin(), inside_.end(), [&](const sk::Ref<sk::Collider>& c) { return c.get() == other; }))
        inside_.emplace_back(other);
    if (aiInputHandler_) aiInputHandler_->EnvironmentTriggerDetectedItemHandler(other);
}

void AI_EnvironmentDetection::OnTriggerExit(sk::Collider* other) {
    // References that have gone null are swept out in the same pass.
    std::erase_if(inside_, [&](const sk::Ref<sk::Collider>& c) { return !c || c.get() == other; });
}

void AI_EnvironmentDetection::Resense() {
    std::erase_if(inside_, [](const sk::Ref<sk::Collider>& c) { return !c; });
    if (!aiInputHandler_) return;
    const std::vector<sk::Ref<sk::Collider>> now = inside_;  // the brain may move things meanwhile
    // Read afresh, as an earlier handler call may have cleared it.
    for (const auto& c : now)
        if (sk::Collider* collider = c.get()) aiInputHandler_->EnvironmentTriggerDetectedItemHandler(collider);
}

}  // namespace game
