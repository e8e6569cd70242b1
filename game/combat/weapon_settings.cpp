/*
 * Holds a gun model's numbers and moves its unlock state to and from a save record. GetMyData
 * packs the three saved fields under the asset's name, SetMyData puts them back, and ResetMyData
 * returns them to a new game's state.
 */
#include "game/combat/weapon_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/core/save_json.h"

namespace game {

SK_REFLECT(WeaponSettingsSavable) {
    SK_FIELDS(unlocked, reported, unlockProgression);
}

SK_REFLECT(WeaponSettings) {
    SK_FIELDS(weapon_Id, displayName, fireRate, bulletPower, bulletDamage, bulletSpeed, clipSize, bulletModel, unlockLevel,
              unlocked, reported, unlockProgression);
    // Code writes these four during play: the weapon spawner numbers weapon_Id, and loading or
    // resetting sets the rest.
    t.runState({"weapon_Id", "unlocked", "reported", "unlockProgression"});
    SK_METHODS(ResetMyData);
}

SaveDataHolder WeaponSettings::GetMyData() {
    return {name(), RecordToJson(WeaponSettingsSavable{unlocked, reported, unlockProgression})};
}

bool WeaponSettings::SetMyData(const SaveDataHolder& loadedData) {
    // Keys the record lacks read as a fresh record's: false, false, 0.
    WeaponSettingsSavable record;
    // Reading into a local record first means a failed read leaves the current state untouched.
    if (!ReadSaveRecord(loadedData, record)) return false;
    unlocked = record.unlocked;
    reported = record.reported;
    unlockProgression = record.unlockProgression;
    return true;
}

void WeaponSettings::ResetMyData() {
    const bool starting = name() == kStartingGunSettings;
    unlocked = starting;
    reported = starting;
    unlockProgression = starting ? 100.0f : 0.0f;
}

}  // namespace game
