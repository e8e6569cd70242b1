#pragma once
// Makes the jet pack's flames burn harder while the fighter thrusts: the player's fighter by its
// joystick push, any other by how fast its body climbs.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class ParticleSystem;
class Rigidbody;
}  // namespace sk

namespace game {

class JoystickPlayerExample;

class JetPackThrottle : public sk::Component {
    SK_OBJECT(JetPackThrottle, sk::Component)
public:
    sk::Ref<sk::Rigidbody> body;          // read when no joystick mover drives the fighter
    float climbForFullThrust = 4;         // metres per second of climb that read as full thrust
    float idleRate = 25, fullRate = 110;  // particles per second of each flame
    float idleSpeed = 1.5f, fullSpeed = 5;
    float idleSize = 0.1f, fullSize = 0.2f;
    float response = 8;  // per second: how fast the flames follow the thrust

    float throttle() const { return throttle_; }
    // 0..1 for this moment, before smoothing.
    float Demand() const;

    void Start() override;
    void Update() override;

private:
    void apply();

    std::vector<sk::Ref<sk::ParticleSystem>> flames_;
    sk::Ref<JoystickPlayerExample> mover_;
    float throttle_ = 0;
};

}  // namespace game
