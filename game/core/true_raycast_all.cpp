/*
 * Collects the hits along a ray by casting repeatedly, each cast starting a little beyond the last
 * hit. GetAllHits resets the shared static state, lets GetRaycastHit fill the list and then moves
 * the list out to the caller.
 */
#include "game/core/true_raycast_all.h"

#include "engine/physics/physics.h"

namespace game {

int TrueRaycastAll::hitIndex = 0;
bool TrueRaycastAll::isTheFirstRay = true;
std::vector<sk::RaycastHit> TrueRaycastAll::hits;

std::vector<sk::RaycastHit> TrueRaycastAll::GetAllHits(sk::Vector3 origin, sk::Vector3 direction,
                                                       sk::Vector3 forward, int hitLimit, float maxDistance) {
    return GetAllHits(sk::Ray(origin, direction), forward, hitLimit, maxDistance);
}

std::vector<sk::RaycastHit> TrueRaycastAll::GetAllHits(const sk::Ray& ray, sk::Vector3 forward, int hitLimit,
                                                       float maxDistance) {
    hitIndex = 0;
    isTheFirstRay = true;
    hits = {};
    GetRaycastHit(ray, forward, hitLimit, maxDistance);
    return std::move(hits);  // the caller owns this list; the next search starts a new one
}

sk::RaycastHit TrueRaycastAll::GetRaycastHit(const sk::Ray& start, sk::Vector3 forward, int hitLimit,
                                             float maxDistance) {
    // The chain of steps as a loop: a long search must not grow the call stack.
    sk::Ray ray = start;
    for (;;) {
        sk::RaycastHit hit;
        // maxDistance applies afresh to each cast, not to the search as a whole.
        const bool found = sk::Physics::Raycast(ray.origin, ray.direction, hit, maxDistance);
        // A hit found once the limit is reached is returned but not listed: with hitLimit 2 the
        // third cast ends the search, and the list holds at most F1, F2, B2.
        if (!found || hitIndex >= hitLimit) return found ? hit : sk::RaycastHit{};
        hits.push_back(hit);
        if (!isTheFirstRay) {
            sk::RaycastHit back;
            if (sk::Physics::Raycast(hit.point, -ray.direction, back)) hits.push_back(back);
        }
        isTheFirstRay = false;
        // The step follows forward, not ray.direction, so forward must point along the ray; a unit
        // vector moves the origin by 0.0001.
        ray = sk::Ray(hit.point + forward / 10000.0f, ray.direction);
        ++hitIndex;
    }
}

}  // namespace game
