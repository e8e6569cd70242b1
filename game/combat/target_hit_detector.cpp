/*
 * Forwards hits to the health component on the same object and turns pushes into impulses on the
 * pelvis. Hits have no effect until Start has found that component, and its death callback then
 * sets the dead flag.
 */
#include "game/combat/target_hit_detector.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"

namespace game {

SK_REFLECT(TargetHitDetector) {
    SK_FIELDS(pelvis, playerOrAi);
}

void TargetHitDetector::Start() {
    healthHandler_ = GetComponent<IHealthHandler>();
    if (IHealthHandler* h = healthHandler_.get()) h->OnDied().Add(this, [this] { dead_ = true; });
}

void TargetHitDetector::HitMe(int32_t damage, ITarget* sender) {
    if (IHealthHandler* h = healthHandler_.get()) h->Damage(damage, sender);
}

// The Rigidbody must sit on the pelvis object itself; without one the push is dropped.
void TargetHitDetector::MyAction(sk::Vector3 forceDirection) {
    if (sk::Transform* p = pelvis.get())
        if (auto* body = p->gameObject()->GetComponent<sk::Rigidbody>()) body->AddForce(forceDirection, sk::ForceMode::Impulse);
}

}  // namespace game
