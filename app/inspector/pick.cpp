#include "app/inspector/pick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/core/input_manager.h"

namespace skyknock::inspector {

namespace {

constexpr float kReach = 500;  // world units: far past the arena's depth

// Walking up from a hit part: a gun's root carries its shooter, a fighter's its input side.
// Of the trigger volumes only a lying gun's own counts: a fighter's senses reach far past its
// body and would catch clicks meant for what lies near it.
sk::GameObject* fighterOrGunOf(const sk::Collider& hit) {
    sk::GameObject* part = hit.gameObject();
    if (hit.isTrigger()) return part->GetComponent<game::BulletShootHandler>() ? part : nullptr;
    for (sk::Transform* t = part->transform(); t; t = t->parent()) {
        sk::GameObject* o = t->gameObject();
        if (o->GetComponent<game::BulletShootHandler>() || o->GetComponent<game::InputManager>()) return o;
    }
    return nullptr;
}

}  // namespace

sk::GameObject* PickFighterOrGun(sk::World& world, const sk::Vector2& screenPoint) {
    const sk::Camera* camera = sk::Camera::main();
    sk::PhysicsWorld* physics = sk::PhysicsWorld::Find(world);
    if (!camera || !physics) return nullptr;
    sk::Vector3 origin, direction;
    camera->ScreenPointToRay(screenPoint, origin, direction);
    // Triggers too: a gun lying in the arena is a trigger volume.
    std::vector<sk::RaycastHit> hits = physics->RaycastAll(origin, direction, kReach, sk::LayerMask::Everything(),
                                                           sk::QueryTriggerInteraction::Collide);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const sk::RaycastHit& hit : hits)
        if (hit.collider)
            if (sk::GameObject* picked = fighterOrGunOf(*hit.collider)) return picked;
    return nullptr;
}

}  // namespace skyknock::inspector
