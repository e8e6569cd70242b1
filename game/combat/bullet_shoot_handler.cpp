/*
 * Fires a carried gun and lets it fall when its clip is spent. OnWeaponShootReady ties the gun to
 * its carrier: the root's target, the target provider and the input's up action, which from then
 * on calls ShootBullet. A shot turns the muzzle, sends off one bullet or a spread of pellets along
 * it, and finishes in afterShot with recoil, callbacks, sound and haptics. The last round leads to
 * drop, which undoes the input tie before telling anyone that the gun is empty.
 */
#include "game/combat/bullet_shoot_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/bullet_pool.h"
#include "game/combat/recoil_handler.h"
#include "game/core/contracts.h"
#include "game/core/extension_methods.h"
#include "game/core/game_event.h"
#include "game/core/input_manager.h"
#include "game/services/haptic_handler.h"

namespace game {

SK_REFLECT(BulletShootHandler) {
    SK_FIELDS(bullet, bulletSpeed, bulletPower, bulletDamage, firerate, clipSize, shotGun, shotgunPallets, recoil,
              BulletSpawn, OnGunFired, shotSound, OnWeaponDepletedGlobalEvent_empty, OnWeaponDepletedAt, dropLifetime);
    SK_METHODS(OnWeaponShootReady, ShootBullet, ShootRegular, ShootShootGun);
}

void BulletShootHandler::Start() {
    myCollider_ = GetComponent<sk::SphereCollider>();
    body_ = GetComponent<sk::Rigidbody>();
    recoilHandler_ = GetComponent<RecoilHandler>();
}

void BulletShootHandler::OnWeaponShootReady() {
    // The gun may be readied before its own Start has run; a missing collider is taken as the sign
    // of that.
    if (!myCollider_) Start();
    sk::GameObject* root = transform()->root()->gameObject();
    mySender_ = root->GetComponent<ITarget>();
    totargetDirection_ = root->GetComponentInChildren<ITargetProvider>();
    if (InputManager* input = GetComponentInParent<InputManager>()) {
        inputManager_ = input;
        // Readying the gun twice must not add a second handler, or one release would fire two
        // shots.
        if (!subscribed_) shootId_ = input->OnInputUpAction.Add(this, [this] { ShootBullet(); });
        subscribed_ = true;
    }
    if (sk::SphereCollider* c = myCollider_.get()) c->setEnabled(false);
    cHaptic_ = GetComponent<CallHaptic>();
}

void BulletShootHandler::ShootBullet() {
    ITargetProvider* provider = totargetDirection_.get();
    ITarget* target = provider ? provider->GetTarget() : nullptr;
    // Without a live target nothing is fired and no round is spent.
    if (!target || target->Dead()) return;
    if (shotGun) ShootShootGun();
    else ShootRegular();
    // One pull costs one round however many pellets it sends. A clip of 3 gives three shots, and
    // the third also drops the gun.
    clipSize -= 1;
    if (clipSize > 0) return;
    drop();
}

// Hands the gun over to physics: gravity on, no constraints and no drag, so it falls freely. Its
// sphere collider stays disabled.
void BulletShootHandler::drop() {
    if (sk::Rigidbody* b = body_.get()) {
        b->setIsKinematic(false);
        b->setUseGravity(true);
        b->setConstraints(sk::RigidbodyConstraints{});
        b->setDrag(0);
        b->setAngularDrag(0);
    }
    if (sk::SphereCollider* c = myCollider_.get()) c->setEnabled(false);
    // The depletion event reports where the carrier's body is; the gun's own position serves when
    // there is no carrier or body.
    sk::Vector3 holder = transform()->position();
    if (ITarget* sender = mySender_.get())
        if (sk::Transform* body = sender->GetMyBodyTarget()) holder = body->position();
    transform()->SetParent(nullptr);
    // Comes before the events, so that a listener already finds subscribed_ false and the
    // carrier's input no longer reaches this gun.
    unsubscribe();
    if (GameEvent* e = OnWeaponDepletedGlobalEvent_empty.get()) e->Raise();
    OnDepletedAmmo.Invoke();
    // After the gun is marked used up, so answers see it as no gun lying in the arena.
    if (GameEvent* e = OnWeaponDepletedAt.get()) e->Raise(holder);
    if (dropLifetime > 0) world().Destroy(gameObject(), dropLifetime);
}

void BulletShootHandler::unsubscribe() {
    // Safe to repeat: after a drop, the later OnDisable finds subscribed_ false and removes
    // nothing.
    if (InputManager* input = inputManager_.get(); input && subscribed_) input->OnInputUpAction.Remove(shootId_);
    shootId_ = 0;
    subscribed_ = false;
}

void BulletShootHandler::OnDisable() { unsubscribe(); }

void BulletShootHandler::spawnBullet(const sk::Quaternion& rotation) {
    sk::Transform* muzzle = BulletSpawn.get();
    const sk::GameObject* source = bullet.get();
    if (!muzzle || !source) return;
    const sk::Vector3 at = ExtensionMethods::FlattenedXY(muzzle->position());
    // Flight follows the muzzle's forward axis, not the rotation argument, so aimMuzzle has to run
    // before this call.
    const sk::Vector3 velocity = muzzle->forward() * bulletSpeed;
    if (source->GetComponent<BulletInitializer>()) {
        if (!pool_) pool_ = BulletPool::Of(world());
        BulletInitializer* b = pool_->Take(source, at, rotation);
        if (!b) return;
        // A bullet from the pool may still carry the values of an earlier shot, perhaps from
        // another gun, so damage, power and shooter are set on every take.
        b->bulletDamage = bulletDamage;
        b->bulletPower = bulletPower;
        b->toIgnore = mySender_.get();
        if (sk::Rigidbody* body = b->bulletRigid.get()) body->setVelocity(velocity);
        return;
    }
    // Anything else a designer fires is copied plainly.
    sk::GameObject* copy = world().Instantiate(source, at, rotation);
    if (auto* body = copy ? copy->GetComponent<sk::Rigidbody>() : nullptr) body->setVelocity(velocity);
}

// Points the muzzle along its parent's forward turned, in world space, by Euler angles in
// degrees (z, then x, then y).
static void aimMuzzle(sk::Transform* muzzle, const sk::Vector3& euler) {
    // Starting from the parent's rotation makes each turn replace the last one; starting from the
    // muzzle's own would let the spread add up shot after shot. A muzzle without a parent has only
    // its own rotation to start from.
    const sk::Transform* p = muzzle->parent();
    const sk::Quaternion base = p ? p->rotation() : muzzle->rotation();
    muzzle->setRotation(sk::QuaternionFromEuler(euler) * base);
}

void BulletShootHandler::ShootRegular() {
    sk::Transform* muzzle = BulletSpawn.get();
    if (muzzle) {
        // Each axis is drawn separately, so a recoil of 3 turns the shot by up to 3 degrees either
        // way about each, and 0 fires straight ahead.
        const float x = sk::Random::Range(-recoil, recoil);
        const float y = sk::Random::Range(-recoil, recoil);
        const float z = sk::Random::Range(-recoil, recoil);
        aimMuzzle(muzzle, {x, y, z});
        spawnBullet(muzzle->rotation());
    }
    // Runs even when no muzzle is set, just as the round is still spent.
    afterShot();
}

void BulletShootHandler::ShootShootGun() {
    sk::Transform* muzzle = BulletSpawn.get();
    if (muzzle)
        for (int32_t i = 0; i < shotgunPallets; ++i) {
            // The draws are whole numbers, so pellets spread in steps of one degree, up to 10
            // about x and z. The gun's recoil field plays no part here.
            const float d = static_cast<float>(sk::Random::Range(-10, 10));
            const float e = static_cast<float>(sk::Random::Range(-10, 10));
            aimMuzzle(muzzle, {d, 0, e});
            // Pellets start with the identity rotation; their spread comes only from the velocity
            // that spawnBullet reads off the muzzle just turned.
            spawnBullet(sk::Quaternion(1, 0, 0, 0));
        }
    afterShot();
}

// Called once per pull, after all pellets are out, so a shotgun kicks and sounds once.
void BulletShootHandler::afterShot() {
    if (RecoilHandler* r = recoilHandler_.get()) r->OnGunFiredAddRecoil();
    OnGunFiredCallbacks.Invoke();
    OnGunFired.Invoke();
    const ITarget* holder = mySender_.get();
    if (sk::Audio* audio = sk::Audio::Find(world()); audio && shotSound) {
        const sk::Transform* muzzle = BulletSpawn.get();
        // Without a holder the sound still plays, with the flag false; without a muzzle it comes
        // from the gun itself.
        audio->PlayAt(*shotSound, muzzle ? muzzle->position() : transform()->position(), holder && holder->PlayerOrAi());
    }
    if (holder && holder->PlayerOrAi())
        if (CallHaptic* h = cHaptic_.get()) h->DeliverHaptic();
}

}  // namespace game
