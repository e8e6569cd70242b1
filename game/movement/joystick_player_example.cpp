/*
 * Reads the joystick once per physics step and turns its deflection into a velocity change on the
 * body, remembering that deflection for readers such as the jet pack flames.
 */
#include "game/movement/joystick_player_example.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/physics/rigidbody.h"

namespace game {

SK_REFLECT(JoystickPlayerExample) {
    SK_FIELDS(speed, variableJoystick, rb, stop, topSpeed);
}

void JoystickPlayerExample::Start() {
    if (!variableJoystick) variableJoystick = world().FindObjectOfType<sk::Joystick>();
}

void JoystickPlayerExample::FixedUpdate() {
    // Without a joystick the speed limit still holds; there is just nothing to push with.
    const sk::Joystick* stick = variableJoystick.get();
    Push(stick ? sk::Vector2(stick->Horizontal(), stick->Vertical()) : sk::Vector2(0), sk::Time::fixedDeltaTime());
}

void JoystickPlayerExample::Push(sk::Vector2 deflection, float dt) {
    if (stop || !rb) {
        lastDeflection_ = {0, 0};
        return;
    }
    const sk::Vector3 v = rb->velocity();
    const float magnitude = glm::length(v);
    const float limit = std::max(0.0f, topSpeed);
    // Scaling keeps the heading: (6, 8, 0) with topSpeed 5 becomes (3, 4, 0). The push comes after
    // this, so the body can leave the step above the limit until the next one trims it.
    if (magnitude > limit) rb->setVelocity(magnitude > 0 ? v * (limit / magnitude) : v);
    lastDeflection_ = deflection;
    // Multiplying by dt makes speed an acceleration, in units per second gained each second at
    // full deflection.
    const sk::Vector3 push = (sk::axis::right * deflection.x + sk::axis::up * deflection.y) * speed * dt;
    if (push != sk::Vector3(0)) rb->AddForce(push, sk::ForceMode::VelocityChange);
}

}  // namespace game
