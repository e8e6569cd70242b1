#include "game/movement/joystick_player_example.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"

namespace game {

SK_REFLECT(JoystickPlayerExample) {
    t.field("speed", &JoystickPlayerExample::speed);
    t.field("rb", &JoystickPlayerExample::rb);
    t.field("stop", &JoystickPlayerExample::stop);
    t.field("topSpeed", &JoystickPlayerExample::topSpeed);
}

void JoystickPlayerExample::Push(sk::Vector2 deflection, float dt) {
    if (stop || !rb) return;
    const sk::Vector3 v = rb->velocity();
    const float magnitude = glm::length(v);
    const float limit = std::max(0.0f, topSpeed);
    if (magnitude > limit) rb->setVelocity(magnitude > 0 ? v * (limit / magnitude) : v);
    const sk::Vector3 push = (sk::axis::right * deflection.x + sk::axis::up * deflection.y) * speed * dt;
    if (push != sk::Vector3(0)) rb->AddForce(push, sk::ForceMode::VelocityChange);
}

}  // namespace game
