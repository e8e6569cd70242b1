/*
 * Forwards the free functions that gameplay code calls to the physics of the current world.
 * Nothing is kept here: each call looks the world up again, so a change of current world takes
 * effect at the next call.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace sk::Physics {

namespace {
// Of() adds the physics system when the world has none, so even a getter such as gravity() can
// create it.
PhysicsWorld& current() { return PhysicsWorld::Of(World::Current()); }
}

Vector3 gravity() { return current().gravity(); }
void setGravity(const Vector3& g) { current().setGravity(g); }
bool queriesHitTriggers() { return current().queriesHitTriggers; }
void setQueriesHitTriggers(bool hit) { current().queriesHitTriggers = hit; }

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers) {
    return current().Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    // A Ray built from two vectors has normalised its direction already; the overloads that take a
    // bare direction pass it on as given.
    return current().Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers) {
    // The world's query needs a place to write its hit; this overload drops it and keeps the yes
    // or no.
    RaycastHit hit;
    return current().Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                                   QueryTriggerInteraction triggers) {
    return current().RaycastAll(origin, direction, maxDistance, mask, triggers);
}

bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                LayerMask mask, QueryTriggerInteraction triggers) {
    return current().SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                     QueryTriggerInteraction triggers) {
    return current().OverlapSphere(center, radius, mask, triggers);
}

}  // namespace sk::Physics
