#include "game/combat/bullet_initializer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(BulletInitializer) {
    using B = BulletInitializer;
    t.field("bulletRigid", &B::bulletRigid);
    t.field("bulletPower", &B::bulletPower);
    t.field("bulletDamage", &B::bulletDamage);
    t.field("GameOverBool", &B::GameOverBool);
    t.field("BulletRicoshet", &B::BulletRicoshet);
    t.field("headhotByPlayer", &B::headhotByPlayer);
}

void BulletInitializer::FixedUpdate() {
    sk::Rigidbody* body = bulletRigid.get();
    if (!body) return;
    const sk::Vector3 v = body->velocity();
    if (glm::dot(v, v) < 1e-8f) return;
    const sk::Vector3 up = std::abs(v.z) > 0.99f * glm::length(v) ? sk::axis::up : sk::Vector3(0, 0, 1);
    transform()->setRotation(sk::LookRotation(v, up));
}

void BulletInitializer::OnCollisionEnter(const sk::Collision& collision) {
    if (usedUp_ || (GameOverBool && GameOverBool->Value)) return;
    sk::GameObject* hit = collision.gameObject;
    if (!hit) return;
    if (auto* obstacle = hit->GetComponent<IDestructible>()) {
        obstacle->HitMe(1);
        usedUp_ = true;
        world().Destroy(gameObject(), 2.0f);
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
            damage = bulletDamage + static_cast<int32_t>(static_cast<float>(bulletDamage) * share);
        }
        victim->HitMe(damage, shooter);
        if (head && !victim->PlayerOrAi() && shooter && shooter->PlayerOrAi())
            if (GameEvent* e = headhotByPlayer.get()) e->RaiseTransform(hit->transform());
        const sk::Vector3 contact = collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
        victim->MyAction(bulletPower * (contact - transform()->position()));
        world().Destroy(gameObject());
        return;
    }
    if (shooter) {
        const sk::Transform* own = shooter->GetMyBodyTarget();
        if (own && const_cast<sk::Transform*>(own)->root() == hit->transform()->root()) return;
    }
    usedUp_ = true;
    if (BulletRicoshet && BulletRicoshet->Value) world().Destroy(gameObject(), 2.0f);
    else world().Destroy(gameObject());
}

}  // namespace game
