#include "engine/physics/joint.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sk {

SK_REFLECT(SoftJointLimit) { t.field("limit", &SoftJointLimit::limit); }
SK_REFLECT(JointLimits) {
    t.field("min", &JointLimits::min);
    t.field("max", &JointLimits::max);
}

SK_REFLECT(Joint) {
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("axis", &Joint::axis);
    t.field("enableCollision", &Joint::enableCollision);
}

SK_REFLECT(CharacterJoint) {
    t.field("swingAxis", &CharacterJoint::swingAxis);
    t.field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.field("swing1Limit", &CharacterJoint::swing1Limit);
    t.field("swing2Limit", &CharacterJoint::swing2Limit);
}

SK_REFLECT(HingeJoint) {
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("limits", &HingeJoint::limits);
}

SK_REFLECT(FixedJoint) {}

Joint::~Joint() {
    if (physics_) physics_->removeJoint(this);
}

void Joint::OnParticipationChanged(bool participating) {
    if (participating) {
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
    physics_->removeJoint(this);
    physics_->addJoint(this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody = body;
    changed();
}

float Joint::currentAngle() const { return physics_ ? physics_->jointAngle(this) : 0; }

}  // namespace sk
