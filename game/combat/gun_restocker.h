#pragma once
// Brings the next gun within reach of a fighter whose clip has just run dry: a new random
// unlocked gun at the free gun place (where the level put its guns) nearest where the fighter
// emptied its gun. A place is free while no gun lies on it; with every place taken, the gun is
// dropped on the navigation mesh as the spawner's own drop does.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class WeaponSpawnSystem;

class GunRestocker : public sk::Component {
    SK_OBJECT(GunRestocker, sk::Component)
public:
    sk::Ref<WeaponSpawnSystem> spawner;
    // A gun lying this close to a place takes it.
    float takenRadius = 1.0f;

    // Answers a gun emptied with its holder at `emptiedAt`.
    void RestockNear(sk::Vector3 emptiedAt);
    // The free gun place nearest `from`; false when there is none.
    bool NearestFreePlace(sk::Vector3 from, sk::Vector3& place) const;
};

}  // namespace game
