#pragma once
// Blends a limb between a curled and a straight pose: curled while the screen is held. The limb's
// body is made kinematic, so the pose drives it rather than physics.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Rigidbody;
class Transform;
}  // namespace sk

namespace game {

class RagdollMovement : public sk::Component {
    SK_OBJECT(RagdollMovement, sk::Component)
public:
    sk::Ref<sk::Transform> targetCurled;
    sk::Ref<sk::Transform> targetStraight;
    sk::Ref<sk::Rigidbody> rb;
    bool curl = false;
    bool stop = false;

    void Update() override;
    void FixedUpdate() override;

private:
    float smoothTime = 1;
};

}  // namespace game
