/*
 * Hands out bullets by template, reusing parked ones before copying. Take pops from the template's
 * list and unparks the bullet, or instantiates a copy and enrols it with JoinPool; the bullet
 * later returns through Park, filed under the template it remembers.
 */
#include "game/combat/bullet_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/combat/bullet_initializer.h"

namespace game {

SK_REFLECT(BulletPool) {}

BulletPool* BulletPool::Of(sk::World& world) {
    if (BulletPool* pool = world.FindObjectOfType<BulletPool>()) return pool;
    return world.CreateGameObject("BulletPool")->AddComponent<BulletPool>();
}

BulletInitializer* BulletPool::Take(const sk::GameObject* bulletTemplate, const sk::Vector3& position,
                                    const sk::Quaternion& rotation) {
    if (!bulletTemplate) return nullptr;
    auto it = parked_.find(bulletTemplate);
    if (it != parked_.end())
        while (!it->second.empty()) {
            // Copied before pop_back, which destroys the list's element. The refs can outlive
            // their bullets, so dead ones are discarded until a live one turns up.
            sk::Ref<BulletInitializer> ref = it->second.back();
            it->second.pop_back();
            if (BulletInitializer* b = ref.get()) {
                b->Unpark(position, rotation);
                return b;
            }
        }
    sk::GameObject* copy = world().Instantiate(bulletTemplate, position, rotation);
    auto* bullet = copy ? copy->GetComponent<BulletInitializer>() : nullptr;
    if (!bullet) return nullptr;
    // The running count gives each new bullet its own slot, and so a parking place shared with no
    // other bullet of this pool.
    bullet->JoinPool(this, bulletTemplate, static_cast<int>(made_++));
    return bullet;
}

void BulletPool::Park(BulletInitializer* bullet) {
    if (bullet) parked_[bullet->sourceTemplate()].emplace_back(bullet);
}

size_t BulletPool::parkedCount() const {
    size_t n = 0;
    for (const auto& [source, list] : parked_)
        for (const auto& ref : list) n += ref ? 1 : 0;
    return n;
}

}  // namespace game
