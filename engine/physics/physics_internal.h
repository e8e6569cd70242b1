#pragma once
// Private to engine/physics: the records that tie components to simulation objects.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace sk {
class Rigidbody;
class Joint;
class Transform;
}  // namespace sk

namespace sk::physics_detail {

inline btVector3 toBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion toGlm(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;
struct JointRec;

// One collider's shape and where it sits.
struct ColliderRec {
    Collider* collider = nullptr;
    ColliderShape type = ColliderShape::Box;
    std::unique_ptr<btCollisionShape> shape;
    btVector3 halfExtents{0, 0, 0};  // box
    float radius = 0;                // sphere, capsule
    float halfHeight = 0;            // capsule: half the length of its straight part
    int axis = 1;                    // capsule
    BodyRec* object = nullptr;       // the simulation object that carries the shape
    BodyRec* body = nullptr;         // the Rigidbody's record this collider belongs to, if any
    btTransform local = btTransform::getIdentity();  // shape frame in the object's frame
    std::unique_ptr<BodyRec> own;    // static colliders and triggers are objects of their own
    btTransform worldTransform() const;
};

struct BodyRec {
    Rigidbody* rb = nullptr;          // null: a static collider or a trigger
    ColliderRec* standalone = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // a body without colliders
    std::vector<ColliderRec*> colliders;  // solid colliders; index = compound child index
    std::vector<ColliderRec*> triggers;   // triggers that follow this body
    std::vector<JointRec*> joints;
    btVector3 com{0, 0, 0};               // centre of mass in the object's frame
    uint64_t order = 0;
    uint64_t stamp = 0;                   // transform change stamp last seen
    Ref<Transform> watched;               // the transform it follows, watched for moves
    Transform* transform = nullptr;       // the same, for the walks over every record
    int depth = 0;
    bool inWorld = false;
    bool shapeDirty = true;
    // The object's layer as a bit and the layers it collides with, refreshed before each step
    // so the pair filter tests two masks instead of following records to the objects.
    uint32_t layerBit = 0;
    uint32_t layerMask = 0;
    bool noContacts = false;
    // The contact hooks (ContactHook bits) that components on its objects override, found as
    // each step senses triggers: a pair neither side of which hears anything is not worked out.
    uint8_t heardHooks = 0x3F;
    uint64_t hooksVersion = 0;  // World::componentsVersion heardHooks was found at; 0: find again
    // Whether a listener on its objects wants trigger stays this step (Component::WantsTriggerStay),
    // as asked at step stayAskedAt.
    bool stayWanted = true;
    uint64_t stayAskedAt = 0;
    bool isTrigger = false;
    bool kinematic = false;
    bool hasMoveTarget = false;
    bool movedKinematic = false;
    // Placed by Rigidbody::setPosition/setRotation since the last step: the body is there
    // already, its transform follows after the step (while `stamp` still matches it).
    bool placed = false;
    // A placed dynamic body is held for the step: it travels there, far heavier than usual and
    // passing through the scenery, so its joints feel that motion and what it meets is pushed;
    // it ends exactly there and gets its own velocity back after.
    bool held = false;
    btTransform heldTarget = btTransform::getIdentity();
    btVector3 heldVelocity{0, 0, 0}, heldAngularVelocity{0, 0, 0};
    float mass = 1;
    btVector3 inertia{0, 0, 0};
    btTransform moveTarget = btTransform::getIdentity();
    btVector3 frozenPosition{0, 0, 0};
    btVector3 velocityBeforeStep{0, 0, 0};
    btTransform objectTransform() const;  // the object's pose from the simulated one
};

struct JointRec {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    btTransform frameB = btTransform::getIdentity();  // rest frames, in each object's coordinates
    btTransform frameA = btTransform::getIdentity();
    bool hasFrames = false;  // frames are taken once, from the poses when the joint first connects
};

}  // namespace sk::physics_detail
