/*
 * Moves an object in one of two ways, chosen in Start: a routine that steps it every frame, or a
 * finger subscription that drags or swipes it. Start also fixes the motion axis from myDirection,
 * so changing that field later does not turn the axis. The subscription is dropped on disable and
 * taken again on enable.
 */
#include "game/movement/move_me.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

SK_REFLECT(MoveMe) {
    SK_FIELDS(myRigidBody, movementSpeed, DualJoystic, useRigidBody, constantMovement, repetitive, swipeMovement,
              swipeSensitivity, minMaxRepetitive, myDirection, xSwipeMovement);
}

float ScreenWidth(const sk::Finger& finger) {
    if (const sk::Camera* cam = sk::Camera::main()) return static_cast<float>(cam->pixelWidth());
    // Without a main camera the width is estimated from a 1080 pixel reference times the finger's
    // scale.
    return 1080.0f * finger.scale;
}

void MoveMe::Start() {
    moveAxis_ = myDirection == Directions::X ? sk::Vector3(1, 0, 0)
                : myDirection == Directions::Y ? sk::Vector3(0, 1, 0)
                                               : sk::Vector3(0, 0, 1);
    started_ = true;
    if (constantMovement) StartRoutine(constantMovementRoutine());
    else subscribe();
}

void MoveMe::OnEnable() {
    // An enable that comes before Start is skipped, since Start subscribes by itself; only later
    // enables need this.
    if (started_ && !constantMovement) subscribe();
}

void MoveMe::subscribe() {
    sk::InputSystem* input = sk::InputSystem::Find(world());
    // A non-zero id means the callback is already in place; a second one would apply each finger
    // update twice.
    if (!input || subscription_) return;
    subscription_ = input->OnFingerUpdate.Add(this, [this](sk::Finger& f) {
        if (swipeMovement) SwipeMove(f);
        else filter(f);
    });
}

void MoveMe::OnDisable() {
    if (sk::InputSystem* input = sk::InputSystem::Find(world()); input && subscription_)
        input->OnFingerUpdate.Remove(subscription_);
    // Cleared even when no input system is found, otherwise the next enable would take the old id
    // for a live subscription.
    subscription_ = 0;
}

sk::Routine MoveMe::constantMovementRoutine() {
    for (;;) {
        MoveConstantly(sk::Time::deltaTime());
        co_await sk::NextFrame();
    }
}

void MoveMe::MoveConstantly(float dt) {
    sk::Transform* t = transform();
    if (useRigidBody) {
        if (myRigidBody) myRigidBody->setVelocity(t->forward() * movementSpeed);
    } else if (repetitive) {
        // The bound is tested along the axis of motion, so a mover along Y or Z turns too.
        const int axis = static_cast<int>(myDirection);
        const sk::Vector3 step = moveAxis_ * movementSpeed * dt;
        // The flag starts false, so travel first goes negative. With a bound of 1 and steps of
        // 0.25 from 0, the fourth step reaches -1 and flips it, and the mover then climbs until it
        // reaches 1. The bounds are measured from the parent's origin, and a step may overshoot
        // them before the turn.
        if (changeDirection_) {
            t->setLocalPosition(t->localPosition() + step);
            if (t->localPosition()[axis] >= minMaxRepetitive) changeDirection_ = !changeDirection_;
        } else {
            t->setLocalPosition(t->localPosition() - step);
            if (t->localPosition()[axis] <= -minMaxRepetitive) changeDirection_ = !changeDirection_;
        }
    } else {
        t->setPosition(t->position() + moveAxis_ * movementSpeed * dt);
    }
}

void MoveMe::filter(sk::Finger& finger) {
    // Two-stick layouts: this mover takes the left half of the screen.
    if (DualJoystic && finger.screenPosition.x >= ScreenWidth(finger) * 0.5f) return;
    Move(finger);
}

void MoveMe::Move(sk::Finger& finger) {
    const sk::Vector2 s = finger.swipeScaledDelta();
    sk::Vector3 v = transform()->right() * s.x;
    v.z = 0;
    if (useRigidBody) {
        if (myRigidBody) myRigidBody->setVelocity(v * movementSpeed);
    } else {
        sk::Transform* t = transform();
        const float k = std::clamp(sk::Time::deltaTime() * 5, 0.0f, 1.0f);
        // The goal is a local position set by this update's swipe, not an offset, so a resting
        // finger draws the mover back towards its parent's origin. A 0.02 s frame covers a tenth
        // of the way, and the clamp stops long frames overshooting.
        t->setLocalPosition(t->localPosition() + (v * movementSpeed - t->localPosition()) * k);
    }
}

void MoveMe::SwipeMove(sk::Finger& finger) {
    // The sum carries on from one finger to the next and starts from whatever value the field
    // holds.
    xSwipeMovement += finger.scaledDelta().x * swipeSensitivity;
    if (!useRigidBody) transform()->setLocalPosition({xSwipeMovement, 0, 0});
}

}  // namespace game
