#pragma once
// Critically damped spring smoothing towards a moving goal, with no speed limit: the trailing
// used by the aim helpers and the navigation leash.
#include <algorithm>

#include "engine/core/math.h"

namespace game {

inline sk::Vector3 SpringSmooth(sk::Vector3 current, sk::Vector3 target, sk::Vector3& velocity, float smoothTime,
                                float dt) {
    const float s = std::max(0.0001f, smoothTime);
    const float omega = 2 / s;
    const float x = omega * dt;
    const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const sk::Vector3 c = current - target;
    const sk::Vector3 t = (velocity + omega * c) * dt;
    velocity = (velocity - omega * t) * k;
    sk::Vector3 out = target + (c + t) * k;
    // Never overshoot: landing past the goal means arriving at it.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : sk::Vector3(0);
    }
    return out;
}

}  // namespace game
