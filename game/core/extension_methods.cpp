/*
 * Holds the helpers that need glm, the random generator or a callback check; the nearest-point
 * pair shares one normalising step.
 */
#include "game/core/extension_methods.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"

namespace game {

namespace {

// Dividing by a length at or near zero would give NaN or huge values, so such a direction becomes
// zero; the nearest point is then the origin for an axis and pointOnLine for a line.
sk::Vector3 normalizedOrZero(sk::Vector3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : sk::Vector3(0);
}

}  // namespace

void ExtensionMethods::OnComplete(sk::Component*, const std::function<void()>& action) {
    if (action) action();
}

sk::Vector3 ExtensionMethods::RandomizeX(sk::Vector3 v, float lateralMovement) {
    return {sk::Random::Range(-lateralMovement, lateralMovement), v.y, v.z};
}

sk::Vector3 ExtensionMethods::NearestPointOnAxis(sk::Vector3 axisDirection, sk::Vector3 point, bool isNormalized) {
    if (!isNormalized) axisDirection = normalizedOrZero(axisDirection);
    return axisDirection * glm::dot(point, axisDirection);
}

sk::Vector3 ExtensionMethods::NearestPointOnLine(sk::Vector3 lineDirection, sk::Vector3 point, sk::Vector3 pointOnLine,
                                                 bool isNormalized) {
    // With direction (0,0,2), pointOnLine (1,0,0) and point (4,0,5), the direction becomes
    // (0,0,1), the dot product is 5 and the result is (1,0,5).
    if (!isNormalized) lineDirection = normalizedOrZero(lineDirection);
    return pointOnLine + lineDirection * glm::dot(point - pointOnLine, lineDirection);
}

float ExtensionMethods::DistanceFlat(sk::Vector3 origin, sk::Vector3 destination) {
    return glm::distance(Flattened(origin), Flattened(destination));
}

}  // namespace game
