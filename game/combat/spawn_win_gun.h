#pragma once
// The win scene's victory gun: the gun the player last picked up, shown in place.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class WeaponList;
class IntValue;

class SpawnWinGun : public sk::Component {
    SK_OBJECT(SpawnWinGun, sk::Component)
public:
    sk::Ref<WeaponList> weapons;
    sk::Ref<IntValue> winWeaponId;

    sk::GameObject* spawned() const { return spawned_.get(); }

    void Start() override;

private:
    sk::Ref<sk::GameObject> spawned_;
};

}  // namespace game
