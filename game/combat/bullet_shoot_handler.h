#pragma once
// A held gun's trigger: one bullet or a shotgun fan per shot at the holder's target, one round
// per shot, and the empty gun falls away.
#include <cstdint>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace sk {
class GameObject;
class SphereCollider;
class Rigidbody;
class SoundEffect;
}  // namespace sk

namespace game {

class GameEvent;
class InputManager;
class RecoilHandler;
class ITargetProvider;
class ITarget;
class BulletPool;
class CallHaptic;

class BulletShootHandler : public sk::Component {
    SK_OBJECT(BulletShootHandler, sk::Component)
public:
    // The first six come from the gun's settings asset when the gun is enabled.
    sk::Ref<sk::GameObject> bullet;
    float bulletSpeed = 40;
    float bulletPower = 1000;
    int32_t bulletDamage = 10;
    float firerate = 0.3f;
    int32_t clipSize = 12;
    bool shotGun = false;
    int32_t shotgunPallets = 10;
    float recoil = 0;  // degrees: largest random deviation of a regular shot on each axis
    sk::Ref<sk::Transform> BulletSpawn;  // the muzzle; its parent's forward is the aim
    sk::ResponseList<> OnGunFired;
    sk::Ref<sk::SoundEffect> shotSound;  // heard from the muzzle at every shot
    sk::CallbackList<> OnDepletedAmmo;
    sk::Ref<GameEvent> OnWeaponDepletedGlobalEvent_empty;
    // Raised after it with where the holder was when the clip ran dry (its body, else the gun).
    sk::Ref<GameEvent> OnWeaponDepletedAt;
    // Seconds a dropped gun keeps falling before it is removed; 0 keeps it.
    float dropLifetime = 0;

    bool subscribed() const { return subscribed_; }
    // Run once per shot before the clip counts it (code-side twin of OnGunFired).
    sk::CallbackList<> OnGunFiredCallbacks;

    void OnWeaponShootReady();
    void ShootBullet();
    void ShootRegular();
    void ShootShootGun();

    void Start() override;
    void OnDisable() override;

private:
    // Makes one bullet at the muzzle, in the play plane, flying along the muzzle's forward.
    void spawnBullet(const sk::Quaternion& rotation);
    void afterShot();
    void drop();
    void unsubscribe();

    sk::Ref<sk::SphereCollider> myCollider_;
    sk::Ref<sk::Rigidbody> body_;
    sk::Ref<RecoilHandler> recoilHandler_;
    sk::Ref<InputManager> inputManager_;
    sk::Ref<ITargetProvider> totargetDirection_;
    sk::Ref<ITarget> mySender_;
    sk::Ref<CallHaptic> cHaptic_;
    sk::Ref<BulletPool> pool_;
    sk::CallbackId shootId_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
