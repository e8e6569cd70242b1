/*
 * Each physics step blends a stored direction towards the player found in Start and turns the
 * object along it.
 */
#include "game/movement/ai_gun_aim_handler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(AiGunAimHandler) {
    SK_FIELDS(rotationSpeed);
}

void AiGunAimHandler::Start() {
    if (sk::GameObject* player = world().FindWithTag("Player")) targetObject_ = player->transform();
    direction_ = {0.5f, -0.05f, 0};
}

void AiGunAimHandler::FixedUpdate() {
    if (!targetObject_) return;
    sk::Vector3 w = targetObject_->position() - transform()->position();
    w.z = 0;
    // At speed 5 and a 0.02 s step this closes a tenth of the gap; the clamp prevents overshoot.
    direction_ += (w - direction_) * std::clamp(sk::Time::fixedDeltaTime() * rotationSpeed, 0.0f, 1.0f);
    if (glm::length(direction_) > 1e-6f) transform()->setRotation(sk::LookRotation(direction_));
}

}  // namespace game
