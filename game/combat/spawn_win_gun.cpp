#include "game/combat/spawn_win_gun.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/combat/gun_pickup_rotation.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_list.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(SpawnWinGun) { SK_FIELDS(weapons, winWeaponId); }

void SpawnWinGun::Start() {
    const WeaponList* list = weapons.get();
    if (!list || !winWeaponId) return;
    const int32_t id = winWeaponId->Value;
    // A stored id from a longer list of an earlier release must not index past this one.
    if (id < 0 || static_cast<size_t>(id) >= list->weapons.size() || !list->weapons[id]) {
        sk::log::Error("SpawnWinGun: no gun with id " + std::to_string(id) + " in the weapon list");
        return;
    }
    sk::GameObject* gun = world().Instantiate(list->weapons[id].get(), transform()->position(), transform()->rotation(),
                                              transform());
    spawned_ = gun;
    if (auto* init = gun ? gun->GetComponent<InitializeWeaponToShoot>() : nullptr) init->InitializeWeapon();
    // Shown held, side on: a gun still spinning as a pickup reads as a sliver half the time.
    if (auto* spin = gun ? gun->GetComponentInChildren<GunPickupRotation>(true) : nullptr) {
        spin->rotateGun = false;
        if (spin->gunRotation) spin->gunRotation->setLocalRotation(sk::Quaternion(1, 0, 0, 0));
    }
}

}  // namespace game
