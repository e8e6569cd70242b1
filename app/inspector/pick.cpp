/*
 * Turns a point on the game's screen into a ray from the main camera, gathers the colliders the
 * ray meets within reach, and asks host::PickedFighterOrGun about them from near to far until it
 * names an object. A collider it names nothing for does not block the ones behind it.
 */
#include "app/inspector/pick.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/host/inspection.h"

namespace skyknock::inspector {

namespace {
constexpr float kReach = 500;  // world units: far past the arena's depth
}  // namespace

sk::GameObject* PickFighterOrGun(sk::World& world, const sk::Vector2& screenPoint) {
    const sk::Camera* camera = sk::Camera::main();
    sk::PhysicsWorld* physics = sk::PhysicsWorld::Find(world);
    // Without a main camera or a physics world there is nothing to aim through or hit, so the pick
    // is empty.
    if (!camera || !physics) return nullptr;
    sk::Vector3 origin, direction;
    camera->ScreenPointToRay(screenPoint, origin, direction);
    // Triggers too: a gun lying in the arena is a trigger volume.
    std::vector<sk::RaycastHit> hits = physics->RaycastAll(origin, direction, kReach, sk::LayerMask::Everything(),
                                                           sk::QueryTriggerInteraction::Collide);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const sk::RaycastHit& hit : hits)
        if (hit.collider)
            if (sk::GameObject* picked = host::PickedFighterOrGun(*hit.collider)) return picked;
    return nullptr;
}

}  // namespace skyknock::inspector
