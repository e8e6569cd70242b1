#pragma once
// Makes the jet pack's flames burn harder while the fighter thrusts: the player's fighter by its
// joystick push, any other by how fast its body climbs. Its loop sounds louder and higher with
// the thrust, and falls silent with the fighter.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class ParticleSystem;
class Rigidbody;
class SoundEffect;
}  // namespace sk

namespace game {

class JoystickPlayerExample;
class IHealthHandler;

class JetPackThrottle : public sk::Component {
    SK_OBJECT(JetPackThrottle, sk::Component)
public:
    sk::Ref<sk::Rigidbody> body;          // read when no joystick mover drives the fighter
    float climbForFullThrust = 4;         // metres per second of climb that read as full thrust
    float idleRate = 25, fullRate = 110;  // particles per second of each flame
    float idleSpeed = 1.5f, fullSpeed = 5;
    float idleSize = 0.1f, fullSize = 0.2f;
    float response = 8;  // per second: how fast the flames follow the thrust
    sk::Ref<sk::SoundEffect> loopSound;
    float idleGain = 0.25f, fullGain = 1;
    float idlePitch = 0.8f, fullPitch = 1.25f;

    float throttle() const { return throttle_; }
    // 0..1 for this moment, before smoothing.
    float Demand() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void apply();
    void sound();

    std::vector<sk::Ref<sk::ParticleSystem>> flames_;
    sk::Ref<JoystickPlayerExample> mover_;
    sk::Ref<IHealthHandler> health_;
    uint32_t voice_ = 0;
    float throttle_ = 0;
};

}  // namespace game
