#pragma once
// Pushes the body on its object every physics step.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sk {

class ConstantForce : public Component {
    SK_OBJECT(ConstantForce, Component)
public:
    Vector3 force{0};
    Vector3 relativeForce{0};
    Vector3 torque{0};
    Vector3 relativeTorque{0};
    void FixedUpdate() override;
};

}  // namespace sk
