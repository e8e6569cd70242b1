#pragma once
// The engine's vector types, with the game's conventions: X right, Y up, Z forward, play
// plane z = 0; Euler angles in degrees, applied Z first, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace axis {
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 forward{0, 0, 1};
}  // namespace axis

Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& q);  // each angle in [0, 360)
Quaternion LookRotation(const Vector3& forward, const Vector3& up = axis::up);

}  // namespace sk
