/*
 * Collects the particle systems below this object at start and deactivates their game objects when
 * the health handler found through the parents runs its OnDied list. Nothing here turns them on
 * again.
 */
#include "game/combat/jet_pack_controll.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/render/particle_system.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(JetPackControll) { SK_METHODS(DisableJetpackOnDeath); }

void JetPackControll::Start() {
    healthHandler_ = GetComponentInParent<IHealthHandler>();
    for (sk::ParticleSystem* p : GetComponentsInChildren<sk::ParticleSystem>(true)) propulsion_.emplace_back(p);
    if (IHealthHandler* h = healthHandler_.get()) h->OnDied().Add(this, [this] { DisableJetpackOnDeath(); });
}

void JetPackControll::DisableJetpackOnDeath() {
    for (auto& ref : propulsion_)
        if (sk::ParticleSystem* p = ref.get()) p->gameObject()->SetActive(false);
}

}  // namespace game
