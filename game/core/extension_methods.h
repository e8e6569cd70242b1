#pragma once
// Component-wise vector edits, flattening onto the coordinate planes, nearest points and the
// layer-mask test.
#include <functional>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace sk {
class Component;
}

namespace game {

class ExtensionMethods {
public:
    // The layer is taken modulo 32, as a shift of a 32-bit mask would.
    static bool IsInMask(int layer, sk::LayerMask mask) { return (mask.value & (1u << (layer & 31))) != 0; }
    // Runs the action at once when one is given; nothing is scheduled.
    static void OnComplete(sk::Component* component, const std::function<void()>& action);

    static sk::Vector2 xy(sk::Vector3 v) { return {v.x, v.y}; }
    static sk::Vector3 WithX(sk::Vector3 v, float x) { return {x, v.y, v.z}; }
    static sk::Vector3 WithY(sk::Vector3 v, float y) { return {v.x, y, v.z}; }
    static sk::Vector3 WithZ(sk::Vector3 v, float z) { return {v.x, v.y, z}; }
    static sk::Vector2 WithX(sk::Vector2 v, float x) { return {x, v.y}; }
    static sk::Vector2 WithY(sk::Vector2 v, float y) { return {v.x, y}; }
    static sk::Vector3 WithZ(sk::Vector2 v, float z) { return {v.x, v.y, z}; }
    static sk::Vector3 WithAddX(sk::Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static sk::Vector3 WithAddY(sk::Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static sk::Vector3 WithAddZ(sk::Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    static sk::Vector2 WithAddX(sk::Vector2 v, float x) { return {v.x + x, v.y}; }
    static sk::Vector2 WithAddY(sk::Vector2 v, float y) { return {v.x, v.y + y}; }
    // x is replaced by a draw from [-lateralMovement, lateralMovement] of the shared generator.
    static sk::Vector3 RandomizeX(sk::Vector3 v, float lateralMovement);
    static sk::Vector3 ONE(sk::Vector3) { return {1, 1, 1}; }

    // Both trust `isNormalized`: a direction declared normalised that is not scales the result.
    static sk::Vector3 NearestPointOnAxis(sk::Vector3 axisDirection, sk::Vector3 point, bool isNormalized = false);
    static sk::Vector3 NearestPointOnLine(sk::Vector3 lineDirection, sk::Vector3 point, sk::Vector3 pointOnLine,
                                          bool isNormalized = false);

    static sk::Vector3 Flattened(sk::Vector3 v) { return {v.x, 0, v.z}; }
    static sk::Vector3 FlattenedXZ(sk::Vector3 v) { return {v.x, 0, v.z}; }
    static sk::Vector3 FlattenedXY(sk::Vector3 v) { return {v.x, v.y, 0}; }
    static sk::Vector3 FlattenedZY(sk::Vector3 v) { return {0, v.y, v.z}; }
    static float DistanceFlat(sk::Vector3 origin, sk::Vector3 destination);
};

}  // namespace game
