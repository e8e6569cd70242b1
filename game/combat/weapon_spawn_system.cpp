#include "game/combat/weapon_spawn_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/the_player.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(WeaponSpawnSystem) {
    SK_FIELDS(weaponList, onboarding, mindistance);
    SK_METHODS(OnStartWeaponSwapper, SpawnOneWeapon);
}

void WeaponSpawnSystem::Start() {
    unlockedGuns_.clear();
    if (const WeaponList* list = weaponList.get())
        for (size_t i = 0; i < list->weapons.size(); ++i) {
            WeaponSettings* s = list->SettingsOf(i);
            if (!s) continue;
            if (s->unlocked) unlockedGuns_.push_back(list->weapons[i]);
            s->weapon_Id = static_cast<int32_t>(i);
        }
    OnStartWeaponSwapper();
}

sk::GameObject* WeaponSpawnSystem::randomUnlockedGun() const {
    if (unlockedGuns_.empty()) return nullptr;
    return unlockedGuns_[sk::Random::Range(0, static_cast<int>(unlockedGuns_.size()))].get();
}

void WeaponSpawnSystem::OnStartWeaponSwapper() {
    std::vector<BulletShootHandler*> placed = world().FindObjectsOfType<BulletShootHandler>();
    if (unlockedGuns_.empty() && !placed.empty()) {
        sk::log::Error("WeaponSpawnSystem: no unlocked gun to place");
        return;
    }
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const sk::Vector3 at = (*it)->transform()->position();
        gunPlaces_.push_back(at);
        world().Destroy((*it)->gameObject());
        SpawnWeaponAt(at);
    }
}

void WeaponSpawnSystem::SpawnOneWeapon() {
    if (sk::GameObject* gun = randomUnlockedGun()) world().Instantiate(gun, NavMeshSamplePoint(), sk::Quaternion(1, 0, 0, 0));
}

sk::GameObject* WeaponSpawnSystem::SpawnWeaponAt(sk::Vector3 position) {
    sk::GameObject* gun = randomUnlockedGun();
    return gun ? world().Instantiate(gun, position, sk::Quaternion(1, 0, 0, 0)) : nullptr;
}

sk::Vector3 WeaponSpawnSystem::NavMeshSamplePoint() {
    // A draw with no mesh within reach is drawn again rather than falling back to the world
    // origin: in the arenas the origin is the floor's surface or the inside of a pillar, where a
    // gun lures every unarmed fighter and nobody can take it, and the round never ends.
    sk::NavMeshHit hit;
    for (int attempt = 0; attempt < kSampleAttempts; ++attempt)
        if (sk::NavMesh::SamplePosition(Candidate(), hit, 20, 1)) return hit.position;
    // Out of luck every time (a mesh far from the origin): the mesh point nearest the origin.
    if (sk::NavMesh::SamplePosition(sk::Vector3(0), hit, 1000, 1)) return hit.position;
    return sk::Vector3(0);
}

sk::Vector3 WeaponSpawnSystem::Candidate() {
    const sk::Vector2 r = sk::Random::InsideUnitCircle();
    if (onboarding && onboarding->Value != 0) {
        const float range = sk::Random::Range(mindistance, 30.0f);
        return {-r.y * range, r.x * range, 0};
    }
    const float range = sk::Random::Range(mindistance, 15.0f);
    sk::GameObject* player = nullptr;
    if (ThePlayer* marked = world().FindObjectOfType<ThePlayer>()) player = marked->gameObject();
    if (!player) player = world().FindWithTag("Player");
    const sk::Vector3 base = player ? player->transform()->position() : sk::Vector3(0);
    return base + sk::Vector3(r.x * range, r.y * range, 0);
}

}  // namespace game
