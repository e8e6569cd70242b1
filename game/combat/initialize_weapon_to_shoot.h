#pragma once
// Readies a gun's shooter from its settings asset (when the gun appears, and again as it is
// picked up), adds the holder's bonus on attach, and marks the gun used up for good once its
// clip is empty.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class WeaponSettings;
class BulletShootHandler;
class RecoilHandler;
class GunPickupRotation;
class IAbilityReader;

class InitializeWeaponToShoot : public sk::Component {
    SK_OBJECT(InitializeWeaponToShoot, sk::Component)
public:
    sk::Ref<WeaponSettings> weaponConfigurationSettings;
    sk::Ref<sk::GameObject> shootPointer;  // shown while the player holds this gun
    sk::CallbackList<> OnWeaponDepleted;

    bool weaponAttached() const { return weaponAttached_; }
    bool usedUp() const { return usedUp_; }
    // In the arena for anyone to pick up: in no hand, with rounds left.
    bool lyingFree() const;

    void SetStartReferences();
    void InitializeWeapon();
    void ActivateShootPointer();
    void WeaponDepleted();

    void OnEnable() override;
    void Start() override;

private:
    sk::Ref<BulletShootHandler> bulletShoot_;
    sk::Ref<RecoilHandler> recoilHandler_;
    sk::Ref<GunPickupRotation> gprot_;
    sk::Ref<IAbilityReader> aReader_;
    sk::CallbackId depletedId_ = 0;
    bool weaponAttached_ = false;
    bool usedUp_ = false;
};

}  // namespace game
