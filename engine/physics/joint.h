#pragma once
// Joints between the body on this object and connectedBody (or the world when it is empty).
// The pose at the moment the joint is created is its rest pose.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {

class PhysicsWorld;
class Rigidbody;

struct SoftJointLimit {
    SK_RECORD(SoftJointLimit)
    float limit = 0;  // degrees
};

struct JointLimits {
    SK_RECORD(JointLimits)
    float min = 0;  // degrees
    float max = 0;
};

class Joint : public Component {
    SK_OBJECT(Joint, Component)
public:
    ~Joint() override;
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};  // in this object's coordinates
    Vector3 axis{1, 0, 0};
    bool enableCollision = false;

    void setConnectedBody(Rigidbody* body);
    // The angle of the connected body about `axis`, relative to the rest pose (degrees).
    float currentAngle() const;

    void OnParticipationChanged(bool participating) override;
    void OnDestroyRequested() override;

protected:
    void changed();

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

// A ragdoll joint: twist about `axis` between the two twist limits, swing within a cone.
class CharacterJoint : public Joint {
    SK_OBJECT(CharacterJoint, Joint)
public:
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20};
    SoftJointLimit highTwistLimit{70};
    SoftJointLimit swing1Limit{40};
    SoftJointLimit swing2Limit{40};
};

class HingeJoint : public Joint {
    SK_OBJECT(HingeJoint, Joint)
public:
    bool useLimits = false;
    JointLimits limits;
    float angle() const { return currentAngle(); }
};

class FixedJoint : public Joint {
    SK_OBJECT(FixedJoint, Joint)
};

}  // namespace sk
