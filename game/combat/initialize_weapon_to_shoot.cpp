/*
 * Prepares a gun's shooter and follows the gun from lying free to held to used up.
 * SetStartReferences finds the sibling components, copies the settings asset into the shooter and
 * subscribes to its empty clip; it runs on enable, on start and again on pickup. InitializeWeapon
 * then stops the spin, readies the trigger and recoil, and adds the holder's bonus. When the
 * shooter reports an empty clip, WeaponDepleted closes the cycle and later pickups are refused.
 */
#include "game/combat/initialize_weapon_to_shoot.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/gun_pickup_rotation.h"
#include "game/combat/recoil_handler.h"
#include "game/combat/weapon_settings.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(InitializeWeaponToShoot) {
    SK_FIELDS(weaponConfigurationSettings, shootPointer);
    SK_METHODS(SetStartReferences, InitializeWeapon, ActivateShootPointer, WeaponDepleted);
}

bool InitializeWeaponToShoot::lyingFree() const {
    return !weaponAttached_ && !usedUp_ && gameObject()->activeInHierarchy();
}

void InitializeWeaponToShoot::OnEnable() { SetStartReferences(); }
void InitializeWeaponToShoot::Start() { SetStartReferences(); }

void InitializeWeaponToShoot::SetStartReferences() {
    gprot_ = GetComponent<GunPickupRotation>();
    bulletShoot_ = GetComponent<BulletShootHandler>();
    recoilHandler_ = GetComponent<RecoilHandler>();
    BulletShootHandler* shooter = bulletShoot_.get();
    if (!shooter) return;
    // Without a settings asset the shooter keeps the values it already has.
    if (const WeaponSettings* s = weaponConfigurationSettings.get()) {
        shooter->bullet = s->bulletModel;
        shooter->bulletSpeed = s->bulletSpeed;
        shooter->bulletPower = s->bulletPower;
        // Overwritten, not added to, so a repeated call starts again from the plain value. With 10
        // in the settings and a bonus of 5, a pickup gives 15 however often this ran before.
        shooter->bulletDamage = s->bulletDamage;
        shooter->firerate = s->fireRate;
        shooter->clipSize = s->clipSize;
    }
    // A zero id means not yet subscribed; without the test each further call would add another
    // callback and WeaponDepleted would run several times for one empty clip.
    if (depletedId_ == 0) depletedId_ = shooter->OnDepletedAmmo.Add(this, [this] { WeaponDepleted(); });
}

void InitializeWeaponToShoot::InitializeWeapon() {
    if (usedUp_) return;
    // The settings again as it is picked up: a designer's change (skyknock --watch) reaches the
    // next gun picked up, the guns already lying in the arena included.
    SetStartReferences();
    // Only ends the loop in the pickup's coroutine, which straightens and rescales the part when
    // it next resumes.
    if (GunPickupRotation* g = gprot_.get()) g->rotateGun = false;
    weaponAttached_ = true;
    BulletShootHandler* shooter = bulletShoot_.get();
    if (shooter) shooter->OnWeaponShootReady();
    // The hand: the gun sits on the attachment point, which sits on the hand's body.
    if (RecoilHandler* recoil = recoilHandler_.get()) {
        sk::Transform* parent = transform()->parent();
        // Either level may be absent, in which case the recoil is given a null body.
        sk::Transform* hand = parent ? parent->parent() : nullptr;
        recoil->SetRigidBody(hand ? hand->gameObject()->GetComponent<sk::Rigidbody>() : nullptr);
    }
    if (!shooter) return;
    // Searched up the hierarchy, so the gun must already be attached to its holder when
    // InitializeWeapon is called.
    aReader_ = GetComponentInParent<IAbilityReader>();
    // Has to come after SetStartReferences, which would otherwise overwrite the bonus.
    if (IAbilityReader* reader = aReader_.get()) shooter->bulletDamage += static_cast<int32_t>(reader->GetMyDamage());
    if (auto* fireRate = GetComponentInParent<IFireRate>()) fireRate->SetFirerate(shooter->firerate);
}

void InitializeWeaponToShoot::ActivateShootPointer() {
    if (sk::GameObject* p = shootPointer.get()) p->SetActive(true);
}

void InitializeWeaponToShoot::WeaponDepleted() {
    // Set before the callbacks, so listeners already see the gun as used up; nothing in this class
    // clears it again.
    usedUp_ = true;
    OnWeaponDepleted.Invoke();
    if (sk::GameObject* p = shootPointer.get()) p->SetActive(false);
}

}  // namespace game
