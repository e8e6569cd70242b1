#pragma once
// A simulated body. Its colliders are the Collider components on its object and on children
// that have no Rigidbody of their own. Forces added between steps act at the next step.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace sk {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
}

class Rigidbody : public Component {
    SK_OBJECT(Rigidbody, Component)
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void setCollisionDetectionMode(CollisionDetectionMode m);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    void setConstraints(uint32_t bits) { setConstraints(RigidbodyConstraints{bits}); }
    bool freezeRotation() const { return constraints_.has(RigidbodyConstraints::FreezeRotation); }
    void setFreezeRotation(bool f);
    // In the body's own coordinates; by default the volume-weighted centre of its colliders.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Kinetic energy per kilogram below which a resting body may sleep; 0 keeps it awake.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float e);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // The simulated pose (the object's pose after the last step, or where it was placed).
    // Placing moves this body alone, at once (queries see it there): the bodies below it in the
    // hierarchy stay and follow through their joints, and the transform is written after the
    // next step. During that step a dynamic body is held: it travels from where it was to its
    // place, heavy enough that its limbs cannot hold it back (so its joints carry them along at
    // its speed, without lag), gravity and contacts do not move it, it passes through static
    // colliders and pushes what moves, and it leaves the step exactly there with the velocity it
    // had. Moving the
    // transform instead carries the whole hierarchy, as a teleport.
    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    // Kinematic bodies travel to the pose during the next step, pushing what they meet;
    // dynamic bodies are placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Pose for drawing between two steps: alpha 0 is the previous step, 1 the last one.
    Vector3 InterpolatedPosition(float alpha) const;
    Quaternion InterpolatedRotation(float alpha) const;

    void OnParticipationChanged(bool participating) override;
    void OnDestroyRequested() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints_;
    bool automaticCenterOfMass_ = true;
    Vector3 centerOfMass_{0, 0, 0};
    float maxAngularVelocity_ = 7;
    float sleepThreshold_ = 0.005f;

    // Velocities and pending forces while the body is outside a world are kept here.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    // What was added since the last step, by mode; applied at the next step.
    Vector3 pendingForce_{0}, pendingAcceleration_{0}, pendingImpulse_{0}, pendingVelocityChange_{0};
    Vector3 pendingTorque_{0}, pendingAngularAcceleration_{0}, pendingAngularImpulse_{0},
        pendingAngularVelocityChange_{0};
    Vector3 previousPosition_{0}, currentPosition_{0};
    Quaternion previousRotation_{1, 0, 0, 0}, currentRotation_{1, 0, 0, 0};

    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace sk
