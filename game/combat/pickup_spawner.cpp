/*
 * Hooks the fighter's OnDied list and, if the draw succeeds, places a copy of the pickup template
 * at pickupSpawnPlace, unrotated; disabling the component removes the hook.
 */
#include "game/combat/pickup_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(PickupSpawner) {
    SK_FIELDS(pickup, pickupSpawnPlace);
    SK_METHODS(OnDiedSpawnPickup);
}

void PickupSpawner::Start() {
    healthHandler_ = GetComponent<IHealthHandler>();
    if (IHealthHandler* h = healthHandler_.get()) diedId_ = h->OnDied().Add(this, [this] { OnDiedSpawnPickup(); });
}

void PickupSpawner::OnDisable() {
    if (IHealthHandler* h = healthHandler_.get(); h && diedId_) h->OnDied().Remove(diedId_);
    diedId_ = 0;
}

void PickupSpawner::OnDiedSpawnPickup() {
    // The draw runs from 0 to 5 and 1 alone passes. After a successful spawn, spawned_ blocks
    // another however often the list runs.
    if (sk::Random::Range(0, 6) != 1 || spawned_) return;
    const sk::GameObject* source = pickup.get();
    const sk::Transform* place = pickupSpawnPlace.get();
    if (!source || !place) return;
    spawned_ = true;
    world().Instantiate(source, place->position(), sk::Quaternion(1, 0, 0, 0));
}

}  // namespace game
