/*
 * Casts a ray each physics step and pulls the trigger through the InputManager found among the
 * parents when another fighter is met first. The shots counted here tell AIInputHandler whether
 * its target was in view since the last evasion hop.
 */
#include "game/ai/ai_player_detection_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/input_manager.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(AIPlayerDetectionHandler) {
    SK_FIELDS(playerLayer, firerate, firerateCounter, minfirerate, range, fireIntervalScale);
    SK_METHODS(SetFirerate);
}

void AIPlayerDetectionHandler::Start() {
    myTarget_ = FighterRoot(this)->GetComponent<ITarget>();
    firerate = minfirerate;
    inputManger_ = GetComponentInParent<InputManager>();
}

ITarget* AIPlayerDetectionHandler::Sight() {
    sk::RaycastHit hit;
    const sk::Transform* t = transform();
    if (!sk::Physics::Raycast(t->position(), t->forward(), hit, range, playerLayer, sk::QueryTriggerInteraction::Ignore))
        return nullptr;
    sk::GameObject* root = FighterRootOf(hit.collider->gameObject());
    ITarget* seen = root ? root->GetComponent<ITarget>() : nullptr;
    // A ray stopped by the fighter's own body gives null; it does not look past it.
    return seen && seen != myTarget_.get() ? seen : nullptr;
}

void AIPlayerDetectionHandler::FixedUpdate() {
    if (!Sight()) return;
    const float now = sk::Time::time();
    // Firerate is an interval in seconds: a shot at 10.0 with 0.5 blocks further ones until a step
    // later than 10.5.
    if (!(firerateCounter < now)) return;
    firerateCounter = now + firerate;
    ++shots_;
    if (inputManger_) inputManger_->OnInputUPHandler();
}

}  // namespace game
