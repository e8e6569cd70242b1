#pragma once
// Every collider along a ray, not only the first, by chaining ray casts: each cast starts just
// past the surface the previous one hit. From the second forward hit on, a back ray records
// the far face of the collider just passed, so the list reads F1, F2, B2, F3, B3, ...
// One search at a time: the state below belongs to the search in progress.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace game {

class TrueRaycastAll {
public:
    static std::vector<sk::RaycastHit> GetAllHits(sk::Vector3 origin, sk::Vector3 direction, sk::Vector3 forward,
                                                  int hitLimit, float maxDistance);
    static std::vector<sk::RaycastHit> GetAllHits(const sk::Ray& ray, sk::Vector3 forward, int hitLimit,
                                                  float maxDistance);
    // One step of the search; returns the record of the cast that ends it (empty on a miss).
    static sk::RaycastHit GetRaycastHit(const sk::Ray& ray, sk::Vector3 forward, int hitLimit, float maxDistance);

    static int hitIndex;
    static bool isTheFirstRay;
    static std::vector<sk::RaycastHit> hits;
};

}  // namespace game
