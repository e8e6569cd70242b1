/*
 * Senses the ground in Update and acts on it in FixedUpdate, with isGrounded as the state that
 * joins the two. Each frame casts a sphere along the body's own down axis, then sets the dust, the
 * angular drag and the animator from the result. Each physics step with the button or touch held
 * either drives forward or spins, depending on the latest cast.
 */
#include "game/movement/move_forward.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/animator.h"
#include "game/core/utility.h"

namespace game {

SK_REFLECT(MoveForward) {
    SK_FIELDS(frontForks, speed, dust, isGrounded, maxRotationSpeed, minRotationSpeed, sphereRadius, maxDistance,
              layerMask, playerAnim, rotationSpeedUPCurve);
}

void MoveForward::Start() { rb = GetComponent<sk::Rigidbody>(); }

void MoveForward::Update() {
    origin = transform()->position();
    direction = -transform()->up();
    if (rb && playerAnim) {
        const float along = glm::dot(rb->velocity(), rb->transform()->forward());
        // Exactly zero forward speed matches neither branch, so the animator keeps its last state
        // instead of flickering at rest.
        if (along < 0) playerAnim->setEnabled(false);
        else if (along > 0) playerAnim->setEnabled(true);
    }
    sk::RaycastHit hit;
    isGrounded = sk::Physics::SphereCast(origin, sphereRadius, direction, hit, maxDistance, layerMask,
                                         sk::QueryTriggerInteraction::Collide);
    if (dust) dust->emissionEnabled = isGrounded;
    if (rb) {
        rb->setAngularDrag(isGrounded ? 0.0f : 10.0f);
        // The divisor is the speed that plays at normal rate: 30 units per second plays at 2 on
        // the ground but only 0.3 in the air.
        if (playerAnim) playerAnim->speed = glm::length(rb->velocity()) / (isGrounded ? 15.0f : 100.0f);
    }
}

void MoveForward::FixedUpdate() {
    if (!sk::Input::GetMouseButton(0)) return;
    const float dt = sk::Time::fixedDeltaTime();
    if (isGrounded) {
        if (rb) rb->AddRelativeForce(sk::axis::forward * speed * dt, sk::ForceMode::VelocityChange);
        if (frontForks) frontForks->AddForce(sk::Vector3(0, -125, 125) * dt, sk::ForceMode::VelocityChange);
        // Landing restarts the spin-up only if a grounded step runs while held; letting go in
        // mid-air merely pauses the count, because of the early return above.
        rotationSpeedUpCounter_ = 0;
        return;
    }
    rotationSpeedUpCounter_ += dt;
    // The clamp holds the curve at its end value once a second of spinning has built up.
    const float a = rotationSpeedUPCurve.Evaluate(std::clamp(rotationSpeedUpCounter_, 0.0f, 1.0f));
    const float degrees = Utility::LerpCustom(minRotationSpeed, maxRotationSpeed, a);
    // About its own position, around the world's left axis.
    sk::Transform* own = transform();
    own->setRotation(glm::angleAxis(glm::radians(degrees), -sk::axis::right) * own->rotation());
}

void MoveForward::OnCollisionExit(const sk::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) StartRoutine(isNotGrounded());
}

// Leaving the ground decides nothing by itself: the cast alone does.
sk::Routine MoveForward::isNotGrounded() { co_await sk::Seconds(0.05f); }

}  // namespace game
