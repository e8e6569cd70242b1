/*
 * Runs a bullet from launch to its first effective contact and then retires it. OnCollisionEnter
 * decides what was struck and marks the bullet used up, Remove parks or destroys it now or later,
 * and FixedUpdate carries out delayed removals, ends the lifetime and keeps the nose along the
 * velocity. A pooled bullet cycles through park, one FixedUpdate that puts it to sleep, and
 * Unpark, which resets the state of the previous flight.
 */
#include "game/combat/bullet_initializer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_pool.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(BulletInitializer) {
    SK_FIELDS(bulletRigid, bulletPower, bulletDamage, GameOverBool, BulletRicoshet, headhotByPlayer, lifetime);
}

namespace {
// Parked bullets wait asleep on a grid far below the arena, one place each, so they never
// touch one another or anything else.
sk::Vector3 parkingPlace(int slot) {
    // Rows hold 200 places, two units apart: slot 405 is column 5 of row 2, at x 5010 and y -5004.
    return {5000.0f + 2.0f * static_cast<float>(slot % 200), -5000.0f - 2.0f * static_cast<float>(slot / 200), 0};
}
}  // namespace

void BulletInitializer::Awake() {
    if (!bulletRigid) bulletRigid = GetComponent<sk::Rigidbody>();
    bornAt_ = sk::Time::time();
}

void BulletInitializer::JoinPool(BulletPool* pool, const sk::GameObject* source, int slot) {
    pool_ = pool;
    source_ = source;
    slot_ = slot;
}

void BulletInitializer::Remove(float delay) {
    if (!pool_) {
        world().Destroy(gameObject(), delay);
        return;
    }
    // A pooled bullet keeps its own timer, which FixedUpdate checks, so the component must stay
    // enabled until then.
    if (delay <= 0) park();
    else goAt_ = sk::Time::time() + delay;
}

void BulletInitializer::park() {
    parked_ = true;
    asleep_ = false;
    goAt_ = std::numeric_limits<double>::infinity();
    if (sk::Rigidbody* body = bulletRigid.get()) body->setVelocity(sk::Vector3(0));
    transform()->setPosition(parkingPlace(slot_));
    if (BulletPool* pool = pool_.get()) pool->Park(this);
}

void BulletInitializer::Unpark(const sk::Vector3& position, const sk::Quaternion& rotation) {
    parked_ = false;
    usedUp_ = false;
    asleep_ = false;
    bornAt_ = sk::Time::time();
    goAt_ = std::numeric_limits<double>::infinity();
    // Forgets the last shooter; whoever takes the bullet sets the new one afterwards.
    toIgnore.reset();
    // FixedUpdate switched the component off when it parked, and facing and lifetime depend on it
    // running.
    setEnabled(true);
    transform()->SetPositionAndRotation(position, rotation);
    if (sk::Rigidbody* body = bulletRigid.get()) body->WakeUp();
}

void BulletInitializer::FixedUpdate() {
    sk::Rigidbody* body = bulletRigid.get();
    if (parked_) {
        // The move to the parking place has been applied by now: sleep there, quietly.
        if (!asleep_ && body) body->Sleep();
        asleep_ = true;
        setEnabled(false);
        return;
    }
    const double now = sk::Time::time();
    // A used-up bullet is governed by goAt_ alone: with a lifetime of 3, one that chips an
    // obstacle 2.5 s after launch goes at 4.5 s, not at 3.
    if (now >= goAt_ || (lifetime > 0 && !usedUp_ && now - bornAt_ >= lifetime)) {
        Remove();
        return;
    }
    if (!body) return;
    const sk::Vector3 v = body->velocity();
    const float speed2 = glm::dot(v, v);
    // Too slow for its velocity to give a dependable direction.
    if (speed2 < 1e-8f) return;
    // Already facing its flight (the usual case between contacts): leave the pose alone, so
    // the body is not re-placed every step.
    const sk::Vector3 facing = transform()->forward();
    // Compares the cosine of the angle without normalising v; the limit is about 0.57 degrees.
    if (glm::dot(facing, v) > 0.99995f * std::sqrt(speed2)) return;
    // The up vector must not be parallel to the flight, so a path almost along z uses another
    // axis.
    const sk::Vector3 up = std::abs(v.z) > 0.99f * glm::length(v) ? sk::axis::up : sk::Vector3(0, 0, 1);
    transform()->setRotation(sk::LookRotation(v, up));
}

void BulletInitializer::OnCollisionEnter(const sk::Collision& collision) {
    // One effective contact per flight: later bounces do nothing, and neither does a contact after
    // game over.
    if (parked_ || usedUp_ || (GameOverBool && GameOverBool->Value)) return;
    sk::GameObject* hit = collision.gameObject;
    if (!hit) return;
    if (auto* obstacle = hit->GetComponent<IDestructible>()) {
        obstacle->HitMe(1);
        usedUp_ = true;
        Remove(2.0f);
        return;
    }
    sk::GameObject* hitRoot = hit->transform()->root()->gameObject();
    ITarget* shooter = toIgnore.get();
    ITarget* victim = hitRoot->GetComponentInChildren<ITarget>();
    if (victim && victim != shooter) {
        usedUp_ = true;
        int32_t damage = bulletDamage;
        const bool head = hit->CompareTag("PlayerHead");
        if (head) {
            const float share = victim->PlayerOrAi() ? 0.35f : 0.45f;
            // The bonus is truncated: damage 25 becomes 33 with the 0.35 share and 36 with 0.45.
            damage = bulletDamage + static_cast<int32_t>(static_cast<float>(bulletDamage) * share);
        }
        victim->HitMe(damage, shooter);
        if (head && !victim->PlayerOrAi() && shooter && shooter->PlayerOrAi())
            if (GameEvent* e = headhotByPlayer.get()) e->RaiseTransform(hit->transform());
        const sk::Vector3 contact = collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
        // The push runs from the bullet's centre to the contact point, so it is zero when no
        // contact points are reported. It must be worked out before Remove, which moves a pooled
        // bullet to its parking place at once.
        victim->MyAction(bulletPower * (contact - transform()->position()));
        Remove();
        return;
    }
    if (shooter) {
        const sk::Transform* own = shooter->GetMyBodyTarget();
        // Touching the shooter's own body does not use the bullet up; it flies on and can still
        // hit something else.
        if (own && const_cast<sk::Transform*>(own)->root() == hit->transform()->root()) return;
    }
    usedUp_ = true;
    // With ricochet on, the bullet bounces for two more seconds, but usedUp_ keeps it from doing
    // damage.
    Remove(BulletRicoshet && BulletRicoshet->Value ? 2.0f : 0.0f);
}

}  // namespace game
