#pragma once
// A touch-held forward drive: on the ground (found by a sphere cast below) it pushes the body
// forward and the front forks down and ahead; in the air it spins the body backwards, faster
// along a curve over the first second.
#include "engine/core/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class Animator;
class ParticleSystem;
class Rigidbody;
}  // namespace sk

namespace game {

class MoveForward : public sk::Component {
    SK_OBJECT(MoveForward, sk::Component)
public:
    sk::Ref<sk::Rigidbody> frontForks;
    float speed = 10;
    sk::Ref<sk::ParticleSystem> dust;
    bool isGrounded = false;
    float maxRotationSpeed = 6;  // degrees per physics step
    float minRotationSpeed = 2;
    float sphereRadius = 0.3f;
    float maxDistance = 1;
    sk::LayerMask layerMask;
    sk::Ref<sk::Animator> playerAnim;
    sk::AnimationCurve rotationSpeedUPCurve = sk::AnimationCurve::Linear(0, 0, 1, 1);
    // The last ground cast.
    sk::Vector3 origin{0};
    sk::Vector3 direction{0, -1, 0};

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionExit(const sk::Collision& collision) override;

    float rotationSpeedUpCounter() const { return rotationSpeedUpCounter_; }

private:
    sk::Routine isNotGrounded();
    sk::Ref<sk::Rigidbody> rb;
    float rotationSpeedUpCounter_ = 0;
};

}  // namespace game
