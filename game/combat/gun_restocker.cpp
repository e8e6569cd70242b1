/*
 * Picks where the next gun appears after one has been emptied. The search compares the spawner's
 * gun places with the guns now lying about, and its answer decides between a spawn at that place
 * and the spawner's own choice of spot.
 */
#include "game/combat/gun_restocker.h"

#include <vector>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_spawn_system.h"

namespace game {

SK_REFLECT(GunRestocker) {
    SK_FIELDS(spawner, takenRadius);
    SK_METHODS(RestockNear);
}

bool GunRestocker::NearestFreePlace(sk::Vector3 from, sk::Vector3& place) const {
    const WeaponSpawnSystem* guns = spawner.get();
    if (!guns) return false;
    // Guns lying in the arena: neither in a hand nor shot empty.
    std::vector<sk::Vector3> lying;
    for (const InitializeWeaponToShoot* gun : world().FindObjectsOfType<InitializeWeaponToShoot>())
        if (!gun->weaponAttached() && !gun->usedUp()) lying.push_back(gun->transform()->position());
    bool found = false;
    float best = 0;
    for (const sk::Vector3& p : guns->gunPlaces()) {
        bool taken = false;
        // Strictly closer than takenRadius: with 1.0, a gun 0.9 away takes the place and one
        // exactly 1.0 away leaves it free.
        for (const sk::Vector3& g : lying) taken = taken || glm::distance(g, p) < takenRadius;
        if (taken) continue;
        const float d = glm::distance(p, from);
        // The found flag lets the first free place in whatever its distance, since best starts at
        // 0; on a tie the earlier place stays.
        if (!found || d < best) {
            found = true;
            best = d;
            place = p;
        }
    }
    return found;
}

void GunRestocker::RestockNear(sk::Vector3 emptiedAt) {
    WeaponSpawnSystem* guns = spawner.get();
    if (!guns) return;
    sk::Vector3 place;
    // The place is written only when the search returns true, so it must not be read on the other
    // branch.
    if (NearestFreePlace(emptiedAt, place)) guns->SpawnWeaponAt(place);
    else guns->SpawnOneWeapon();
}

}  // namespace game
