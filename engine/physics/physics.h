/*
 * Declares free functions with shared defaults, so a short call such as Raycast(origin, direction)
 * has no practical distance limit, leaves out layer 2 and passes UseGlobal for triggers.
 */
#pragma once
// Queries and settings of the current world's physics, as gameplay code calls them.
#include <vector>

#include "engine/core/layers.h"
#include "engine/physics/physics_types.h"

namespace sk {

namespace Physics {
// Large but finite: a zero direction component times this stays 0, where a true infinity would
// give NaN.
inline constexpr float kInfinity = 1e30f;
inline constexpr LayerMask DefaultRaycastLayers{kDefaultRaycastLayers};

Vector3 gravity();
void setGravity(const Vector3& g);
bool queriesHitTriggers();
void setQueriesHitTriggers(bool hit);

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The third argument picks the overload: a RaycastHit selects the first one above, a number or
// nothing selects this one, which only tells whether something was hit.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             LayerMask mask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                   LayerMask mask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders the sphere already overlaps at its start are not reported.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Unlike the casts, this searches every layer by default, layer 2 included.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
}  // namespace Physics

}  // namespace sk
