/*
 * Finds the settings of a gun template by its place in the list, giving null for an index past the
 * end, an empty slot, or a template whose root has no InitializeWeaponToShoot.
 */
#include "game/combat/weapon_list.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_settings.h"

namespace game {

SK_REFLECT(WeaponList) { SK_FIELDS(weapons); }

WeaponSettings* WeaponList::SettingsOf(size_t i) const {
    if (i >= weapons.size() || !weapons[i]) return nullptr;
    auto* init = weapons[i]->GetComponent<InitializeWeaponToShoot>();
    return init ? init->weaponConfigurationSettings.get() : nullptr;
}

}  // namespace game
