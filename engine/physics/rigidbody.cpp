/*
 * Gives game code one simulated body to configure, push and move, with settings kept in the
 * component and motion in a Bullet body reached through rec_. Joining a world sets physics_ and
 * registers the body; the setters for its settings store the value first and then report it
 * through bodyChanged. Forces only add to pending sums and moves only set a target, so neither
 * shifts the Bullet body at the call. Without a record, velocities are answered from the stored
 * fields and moves go straight to the transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace sk {

using namespace physics_detail;

SK_REFLECT(Rigidbody) {
    t.field("mass", &Rigidbody::mass_, &Rigidbody::setMass);
    t.field("drag", &Rigidbody::drag_, &Rigidbody::setDrag);
    t.field("angularDrag", &Rigidbody::angularDrag_, &Rigidbody::setAngularDrag);
    t.field("useGravity", &Rigidbody::useGravity_, &Rigidbody::setUseGravity);
    t.field("isKinematic", &Rigidbody::isKinematic_, &Rigidbody::setIsKinematic);
    t.field("interpolation", &Rigidbody::interpolation_, &Rigidbody::setInterpolation);
    t.field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_, &Rigidbody::setCollisionDetectionMode);
    t.field("constraints", &Rigidbody::constraints_, &Rigidbody::setConstraints);
    t.field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_);
    t.field("centerOfMass", &Rigidbody::centerOfMass_, &Rigidbody::setCenterOfMass);
    t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_, &Rigidbody::setMaxAngularVelocity);
    t.field("sleepThreshold", &Rigidbody::sleepThreshold_, &Rigidbody::setSleepThreshold);
    t.field("velocity", &Rigidbody::velocity_, &Rigidbody::setVelocity);
    t.field("angularVelocity", &Rigidbody::angularVelocity_, &Rigidbody::setAngularVelocity);
    SK_METHODS(WakeUp, Sleep);
}

// A body that has already left has physics_ null and nothing to undo. One still registered goes
// out as Teardown, since the objects around it may be gone by now.
Rigidbody::~Rigidbody() {
    if (physics_) physics_->removeBody(this, PhysicsWorld::Removal::Teardown);
}

void Rigidbody::OnParticipationChanged(bool participating) {
    if (participating) {
        // Prevents a second registration, and keeps a body already marked for destruction from
        // joining again.
        if (physics_ || destroyRequested()) return;
        physics_ = &PhysicsWorld::Of(world());
        physics_->addBody(this);
    } else if (physics_) {
        // physics_ is cleared before the call, so a setter reached from inside removeBody finds
        // the body already out.
        PhysicsWorld* p = physics_;
        physics_ = nullptr;
        // Only a dying object takes its colliders with it; destroying the body alone leaves them static.
        p->removeBody(this, gameObject()->destroyRequested() ? PhysicsWorld::Removal::Leave
                                                             : PhysicsWorld::Removal::Rebuild);
    }
}

void Rigidbody::OnDestroyRequested() { OnParticipationChanged(false); }

void Rigidbody::setMass(float m) {
    mass_ = m;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setIsKinematic(bool k) {
    // Setting the same value again stops here and reports no change to the world.
    if (k == isKinematic_) return;
    isKinematic_ = k;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
    collisionDetectionMode_ = m;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setSleepThreshold(float e) {
    sleepThreshold_ = e;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::setFreezeRotation(bool f) {
    RigidbodyConstraints c = constraints_;
    // Only the FreezeRotation bits change; other constraints set earlier survive.
    c.bits = f ? (c.bits | RigidbodyConstraints::FreezeRotation) : (c.bits & ~RigidbodyConstraints::FreezeRotation);
    setConstraints(c);
}

// A centre set by hand counts at once, before the next step rebuilds the body around it.
Vector3 Rigidbody::centerOfMass() const {
    // The automatic centre is known only from the record. Without one the stored value is
    // returned, even after ResetCenterOfMass.
    if (!automaticCenterOfMass_ || !rec_) return centerOfMass_;
    return toGlm(rec_->com);
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    automaticCenterOfMass_ = false;
    centerOfMass_ = local;
    if (physics_) physics_->bodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    if (physics_) physics_->bodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet keeps a body's origin at its centre of mass. While a rebuild is due that origin still
    // marks the old centre, so the answer is worked out through the transform instead.
    if (rec_ && !rec_->shapeDirty) return toGlm(rec_->body->getWorldTransform().getOrigin());
    return transform()->TransformPoint(centerOfMass());
}

Vector3 Rigidbody::velocity() const { return rec_ ? toGlm(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (!rec_ || isKinematic_) return;
    // The linear factor removes frozen axes: (3, 2, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    rec_->body->setLinearVelocity(toBt(v) * rec_->body->getLinearFactor());
    // Bullet does not wake a body when its velocity is set, so a sleeping one would stay where it
    // is.
    if (v != Vector3(0)) rec_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return rec_ ? toGlm(rec_->body->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::setAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (!rec_ || isKinematic_) return;
    rec_->body->setAngularVelocity(toBt(w) * rec_->body->getAngularFactor());
    if (w != Vector3(0)) rec_->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Spin adds angular velocity cross offset: turning at (0, 0, 2), a point 3 along x from the
    // centre gains (0, 6, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Each mode has its own sum because the units differ: mass matters for Force and Impulse but not
// for the other two. Two calls with (0, 5, 0) in one mode add up to (0, 10, 0).
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turned to world space at the call, so rotating the object afterwards does not turn the
    // force.
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    // The offset from the centre of mass gives the turning part: (0, 10, 0) applied 2 along x adds
    // a torque of (0, 0, 20).
    AddTorque(glm::cross(position - worldCenterOfMass(), force), mode);
}

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    // After setPosition the new pose is in the simulation first and the transform follows after
    // the step, so placedPose is asked before the transform.
    if (physics_ && physics_->placedPose(this, p, q)) return p;
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q;
    if (physics_ && physics_->placedPose(this, p, q)) return q;
    return transform()->rotation();
}

// Outside a world there is only the transform to move.
void Rigidbody::setPosition(const Vector3& p) {
    if (physics_ && rec_) physics_->placeBody(this, &p, nullptr);
    else transform()->setPosition(p);
}

void Rigidbody::setRotation(const Quaternion& q) {
    if (physics_ && rec_) physics_->placeBody(this, nullptr, &q);
    else transform()->setRotation(q);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!rec_) {
        transform()->setPosition(p);
        return;
    }
    const btTransform current = rec_->hasMoveTarget ? rec_->moveTarget : rec_->objectTransform();
    // The target is the pose of the centre of mass, so the local centre is added to p. With p (5,
    // 0, 0), centre (0, 1, 0) and a quarter turn about z, the origin becomes (4, 0, 0). Taking the
    // rotation from an earlier target keeps a MoveRotation already asked for.
    rec_->moveTarget = btTransform(current.getRotation(), toBt(p)) * btTransform(btQuaternion::getIdentity(), rec_->com);
    rec_->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!rec_) {
        transform()->setRotation(q);
        return;
    }
    // Takes the centre offset off again to find the object's own position, which must stay put
    // while the rotation changes: the (4, 0, 0) target of a quarter turn with centre (0, 1, 0)
    // gives back (5, 0, 0).
    const btTransform current =
        (rec_->hasMoveTarget ? rec_->moveTarget : rec_->body->getWorldTransform()) *
        btTransform(btQuaternion::getIdentity(), -rec_->com);
    rec_->moveTarget = btTransform(toBt(q), current.getOrigin()) * btTransform(btQuaternion::getIdentity(), rec_->com);
    rec_->hasMoveTarget = true;
}

void Rigidbody::Sleep() {
    if (!rec_ || isKinematic_) return;
    rec_->body->setLinearVelocity(btVector3(0, 0, 0));
    rec_->body->setAngularVelocity(btVector3(0, 0, 0));
    rec_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Forced, because Bullet's activate otherwise skips static and kinematic objects.
    if (rec_) rec_->body->activate(true);
}

bool Rigidbody::IsSleeping() const { return rec_ && rec_->body->getActivationState() == ISLAND_SLEEPING; }

// Blends the last two poses: from x = 2 to x = 4, an alpha of 0.25 gives 2.5. With None, alpha is
// ignored.
Vector3 Rigidbody::InterpolatedPosition(float alpha) const {
    if (interpolation_ == RigidbodyInterpolation::None) return currentPosition_;
    return glm::mix(previousPosition_, currentPosition_, alpha);
}

Quaternion Rigidbody::InterpolatedRotation(float alpha) const {
    if (interpolation_ == RigidbodyInterpolation::None) return currentRotation_;
    return glm::slerp(previousRotation_, currentRotation_, alpha);
}

}  // namespace sk
