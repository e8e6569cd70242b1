/*
 * Exposes the joint types' fields to the type system and ties each joint's life to the physics
 * world. While physics_ is set, the world holds a record of the joint; leaving participation, a
 * destroy request or the destructor takes it out. Field edits and setConnectedBody() go through
 * changed(), which trades the record for a fresh one that connects at a later flush.
 */
#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sk {

SK_REFLECT(SoftJointLimit) { SK_FIELDS(limit); }
SK_REFLECT(JointLimits) {
    SK_FIELDS(min, max);
}

// Every joint setting rebuilds a live joint when content or a tool changes it.
SK_REFLECT(Joint) {
    t.field("connectedBody", &Joint::connectedBody, &Joint::changed);
    t.field("anchor", &Joint::anchor, &Joint::changed);
    t.field("axis", &Joint::axis, &Joint::changed);
    t.field("enableCollision", &Joint::enableCollision, &Joint::changed);
}

SK_REFLECT(CharacterJoint) {
    using J = CharacterJoint;
    t.field("swingAxis", &J::swingAxis, &J::changed);
    t.field("lowTwistLimit", &J::lowTwistLimit, &J::changed);
    t.field("highTwistLimit", &J::highTwistLimit, &J::changed);
    t.field("swing1Limit", &J::swing1Limit, &J::changed);
    t.field("swing2Limit", &J::swing2Limit, &J::changed);
}

SK_REFLECT(HingeJoint) {
    t.field("useLimits", &HingeJoint::useLimits, &HingeJoint::changed);
    t.field("limits", &HingeJoint::limits, &HingeJoint::changed);
}

SK_REFLECT(FixedJoint) {}

Joint::~Joint() {
    if (physics_) physics_->removeJoint(this);
}

void Joint::OnParticipationChanged(bool participating) {
    if (participating) {
        // A repeated call must not add a second record for the same joint.
        if (physics_ || destroyRequested()) return;
        physics_ = &PhysicsWorld::Of(world());
        physics_->addJoint(this);
    } else if (physics_) {
        PhysicsWorld* p = physics_;
        physics_ = nullptr;
        p->removeJoint(this);
    }
}

void Joint::OnDestroyRequested() { OnParticipationChanged(false); }

void Joint::changed() {
    if (!physics_) return;
    // The new record has no rest frames yet, so the pose at reconnection becomes the rest pose: a
    // hinge edited while open at 30 degrees then reads 0.
    physics_->removeJoint(this);
    physics_->addJoint(this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody = body;
    changed();
}

float Joint::currentAngle() const { return physics_ ? physics_->jointAngle(this) : 0; }

}  // namespace sk
