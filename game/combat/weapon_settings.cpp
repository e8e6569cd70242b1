#include "game/combat/weapon_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/core/save_json.h"

namespace game {

SK_REFLECT(WeaponSettingsSavable) {
    t.field("unlocked", &WeaponSettingsSavable::unlocked);
    t.field("reported", &WeaponSettingsSavable::reported);
    t.field("unlockProgression", &WeaponSettingsSavable::unlockProgression);
}

SK_REFLECT(WeaponSettings) {
    using W = WeaponSettings;
    t.field("weapon_Id", &W::weapon_Id);
    t.field("fireRate", &W::fireRate);
    t.field("bulletPower", &W::bulletPower);
    t.field("bulletDamage", &W::bulletDamage);
    t.field("bulletSpeed", &W::bulletSpeed);
    t.field("clipSize", &W::clipSize);
    t.field("bulletModel", &W::bulletModel);
    t.field("unlockLevel", &W::unlockLevel);
    t.field("unlocked", &W::unlocked);
    t.field("reported", &W::reported);
    t.field("unlockProgression", &W::unlockProgression);
    t.method("ResetMyData", &W::ResetMyData);
}

SaveDataHolder WeaponSettings::GetMyData() {
    return {name(), RecordToJson(WeaponSettingsSavable{unlocked, reported, unlockProgression})};
}

bool WeaponSettings::SetMyData(const SaveDataHolder& loadedData) {
    // Keys the record lacks read as a fresh record's: false, false, 0.
    WeaponSettingsSavable record;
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
