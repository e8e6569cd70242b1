/*
 * Three small rotators: one follows finger drags, one swings about z on a sine, one spins
 * steadily. The drag rotator subscribes Rotate to the input system while enabled, and each
 * accepted finger update blends the stored x and y steps towards the new drag before adding them
 * to the object's angles. The other two need no input and run on the physics step.
 */
#include "game/movement/rotate_me_2axis.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "game/movement/move_me.h"

namespace game {

SK_REFLECT(RotateMe2Axis) {
    SK_FIELDS(onOff, invertAxis, DualJoystic, rotationSmooth, rotationSensitivity);
    SK_METHODS(TurnOn);
}

SK_REFLECT(rotateBackAndForth) {
    SK_FIELDS(speed, maxRotation);
}

SK_REFLECT(rotateCoin) {}

void RotateMe2Axis::OnEnable() {
    sk::InputSystem* input = sk::InputSystem::Find(world());
    // The id check keeps a repeated enable from adding Rotate twice.
    if (input && !subscription_) subscription_ = input->OnFingerUpdate.Add(this, [this](sk::Finger& f) { Rotate(f); });
}

void RotateMe2Axis::OnDisable() {
    if (sk::InputSystem* input = sk::InputSystem::Find(world()); input && subscription_)
        input->OnFingerUpdate.Remove(subscription_);
    subscription_ = 0;
}

void RotateMe2Axis::Rotate(sk::Finger& finger) {
    if (!onOff) return;
    // Two-stick layouts: this rotator takes the right half of the screen.
    if (DualJoystic && finger.screenPosition.x <= ScreenWidth(finger) * 0.5f) return;
    const sk::Vector2 m = finger.scaledDelta();
    // Share of the gap closed per update: 0.02 s at smooth 10 gives 0.2, and the cap at 1 stops a
    // long frame from overshooting.
    const float k = std::clamp(sk::Time::deltaTime() * rotationSmooth, 0.0f, 1.0f);
    const float tx = invertAxis ? rotationSensitivity * m.y : -rotationSensitivity * m.y;
    xRot_ += (tx - xRot_) * k;
    yRot_ += (m.x * rotationSensitivity - yRot_) * k;
    const sk::Vector3 e = transform()->eulerAngles();
    transform()->setEulerAngles({e.x + xRot_, e.y + yRot_, 0});
}

void rotateBackAndForth::FixedUpdate() {
    const sk::Quaternion q = transform()->rotation();
    const float z = maxRotation * std::sin(sk::Time::time() * speed);
    // The quaternion's own x and y parts stand in for angles, as the designers tuned the wobble.
    transform()->setEulerAngles({q.x, q.y, z});
}

void rotateCoin::FixedUpdate() {
    sk::Transform* t = transform();
    // Multiplying on the right turns about the object's own up axis, 0.3 degrees per physics step
    // whatever the step length.
    t->setRotation(t->rotation() * glm::angleAxis(glm::radians(0.3f), sk::axis::up));
}

}  // namespace game
