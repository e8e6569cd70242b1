#pragma once
// Every gun template in its fixed order; a gun's place in it is its id.
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class WeaponSettings;

class WeaponList : public sk::Asset {
    SK_OBJECT(WeaponList, sk::Asset)
public:
    std::vector<sk::Ref<sk::GameObject>> weapons;

    // The settings of the gun template at index i, or null.
    WeaponSettings* SettingsOf(size_t i) const;
};

}  // namespace game
