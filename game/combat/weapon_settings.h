#pragma once
// One gun model's numbers, and the part of it that is saved: whether it is unlocked, whether the
// unlock was announced, and the unlock bar's progress toward it.
#include <cstdint>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "game/core/save_records.h"

namespace sk {
class GameObject;
}

namespace game {

// The starting gun: the one a reset leaves unlocked.
inline constexpr const char* kStartingGunSettings = "Gun_Settings";

// The stored record; key names and order are the saved format.
struct WeaponSettingsSavable {
    SK_RECORD(WeaponSettingsSavable)
    bool unlocked = false;
    bool reported = false;
    float unlockProgression = 0;
};

class WeaponSettings : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(WeaponSettings, sk::Asset)
public:
    int32_t weapon_Id = 0;  // index in the weapon list, written by the weapon spawner
    std::string displayName;  // what the screens call it ("Shotgun"); designer data, never saved
    float fireRate = 0.3f;  // seconds between two shots
    float bulletPower = 1000;
    int32_t bulletDamage = 10;
    float bulletSpeed = 40;
    int32_t clipSize = 12;
    sk::Ref<sk::GameObject> bulletModel;
    int32_t unlockLevel = 0;
    bool unlocked = false;
    bool reported = false;
    float unlockProgression = 0;

    SaveDataHolder GetMyData() override;
    bool SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;
};

}  // namespace game
