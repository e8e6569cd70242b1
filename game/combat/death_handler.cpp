/*
 * Gathers the stoppables and rigidbodies below this object in Start and hooks Die to the health
 * handler's OnDied list. When that list runs, Die stops the stoppables, then zeroes the pelvis
 * force and loosens the bodies, and finally disables the optional second force.
 */
#include "game/combat/death_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/health_handler.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(DeathHandler) {
    SK_FIELDS(pelvisForce, cForce);
    SK_METHODS(Die);
}

void DeathHandler::Start() {
    for (sk::Rigidbody* b : GetComponentsInChildren<sk::Rigidbody>(true)) bodies_.emplace_back(b);
    for (IStoppable* s : GetComponentsInChildren<IStoppable>(true)) stoppables_.emplace_back(s);
    health_ = GetComponent<HealthHandler>();
    if (HealthHandler* h = health_.get()) h->OnDied().Add(this, [this] { Die(); });
}

void DeathHandler::Die() {
    for (auto& s : stoppables_)
        if (IStoppable* st = s.get()) st->StopMe(true);
    if (sk::ConstantForce* f = pelvisForce.get()) f->force = sk::Vector3(0);
    for (auto& ref : bodies_) {
        sk::Rigidbody* b = ref.get();
        if (!b) continue;
        b->setDrag(0);
        b->setAngularDrag(0);
        // The pelvis loses its drag like the other bodies but keeps its constraints. It is told
        // apart by its exact object name, so renaming it in content would free it too.
        if (b->gameObject()->name() != "Pelvis") b->setConstraints(sk::RigidbodyConstraints{});
    }
    if (sk::ConstantForce* f = cForce.get()) f->setEnabled(false);
}

}  // namespace game
