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

SK_REFLECT(Joint) {
    SK_FIELDS(connectedBody, anchor, axis, enableCollision);
}

SK_REFLECT(CharacterJoint) {
    SK_FIELDS(swingAxis, lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit);
}

SK_REFLECT(HingeJoint) {
    SK_FIELDS(useLimits, limits);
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
