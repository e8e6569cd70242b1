#pragma once
// Flies the player's fighter: each physics step the on-screen joystick's deflection pushes one
// body of the ragdoll (the pelvis) by a velocity change, after its speed is held to topSpeed.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class Joystick;
class Rigidbody;
}  // namespace sk

namespace game {

class JoystickPlayerExample : public sk::Component, public IStoppable {
    SK_OBJECT(JoystickPlayerExample, sk::Component)
public:
    float speed = 0;
    sk::Ref<sk::Joystick> variableJoystick;  // the scene's joystick when left empty
    sk::Ref<sk::Rigidbody> rb;
    bool stop = false;
    float topSpeed = 0;

    bool StopMe() const override { return stop; }
    void StopMe(bool value) override { stop = value; }

    // The deflection pushed in the last step that pushed (zero while stopped or released).
    sk::Vector2 lastDeflection() const { return lastDeflection_; }

    // One physics step with the joystick's deflection (each axis -1..1): holds the body's speed
    // to topSpeed, then adds the push. Nothing happens while stopped.
    void Push(sk::Vector2 deflection, float dt);

    void Start() override;
    void FixedUpdate() override;

private:
    sk::Vector2 lastDeflection_{0};
};

}  // namespace game
