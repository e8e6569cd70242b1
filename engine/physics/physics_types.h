#pragma once
// Value types shared by bodies, colliders, contacts and queries.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/field_codec_fwd.h"
#include "engine/core/math.h"

namespace sk {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic };
enum class RigidbodyInterpolation { None, Interpolate };

// Per-axis freezes as a flags value; content writes them as a list of names.
struct RigidbodyConstraints {
    enum : uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    uint32_t bits = None;
    bool has(uint32_t flag) const { return (bits & flag) == flag; }
    friend bool operator==(const RigidbodyConstraints&, const RigidbodyConstraints&) = default;
};

template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string name() { return "RigidbodyConstraints"; }
    static void read(RigidbodyConstraints& v, const Json& j, LoadContext& ctx);
    static Json write(const RigidbodyConstraints& v);
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a contact callback receives; everything describes the other side except contacts'
// thisCollider. Pointers are valid for the duration of the callback.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity{0};  // other's velocity minus this one's, before the step
    Vector3 impulse{0};           // total impulse the solver applied at the contacts
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(i); }
};

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the body's transform when there is one, else the collider's
};

struct Ray {
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d);  // normalises d
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Layers 0..31; the built-in "Ignore Raycast" layer (2) is left out of default queries.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

}  // namespace sk

SK_ENUM_NAMES(sk::ForceMode, {sk::ForceMode::Force, "Force"}, {sk::ForceMode::Acceleration, "Acceleration"},
              {sk::ForceMode::Impulse, "Impulse"}, {sk::ForceMode::VelocityChange, "VelocityChange"})
SK_ENUM_NAMES(sk::QueryTriggerInteraction, {sk::QueryTriggerInteraction::UseGlobal, "UseGlobal"},
              {sk::QueryTriggerInteraction::Ignore, "Ignore"}, {sk::QueryTriggerInteraction::Collide, "Collide"})
SK_ENUM_NAMES(sk::CollisionDetectionMode, {sk::CollisionDetectionMode::Discrete, "Discrete"},
              {sk::CollisionDetectionMode::Continuous, "Continuous"},
              {sk::CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"})
SK_ENUM_NAMES(sk::RigidbodyInterpolation, {sk::RigidbodyInterpolation::None, "None"},
              {sk::RigidbodyInterpolation::Interpolate, "Interpolate"})
