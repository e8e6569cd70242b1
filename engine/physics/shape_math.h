#pragma once
// Private to engine/physics: exact tests against one collider's shape, in world space. The
// queries, a collider's closest point and the sharing of a body's mass by volume use them.
#include "engine/physics/physics_internal.h"

namespace sk::physics_detail {

// Ray against one collider; a ray that starts inside (or on) it misses, so a cast from just
// past a surface moves on to the next collider. dir is a unit vector; t is the distance.
bool rayCollider(const ColliderRec& c, const btVector3& from, const btVector3& dir, float maxDistance, float& t,
                 btVector3& normal);
// The collider's point nearest p (p itself when inside).
btVector3 closestPoint(const ColliderRec& c, const btVector3& p);
float volumeOf(const ColliderRec& c);

}  // namespace sk::physics_detail
