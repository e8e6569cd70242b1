/*
 * Each frame Demand gives the wanted thrust, Update eases throttle_ towards it, and apply and
 * sound spread that one value over the flames and the looping voice. Start collects the flames and
 * finds the mover and health from the fighter's root, so both must be in place by then.
 */
#include "game/movement/jet_pack_throttle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"
#include "game/core/contracts.h"
#include "game/movement/joystick_player_example.h"

namespace game {

SK_REFLECT(JetPackThrottle) {
    SK_FIELDS(body, climbForFullThrust, idleRate, fullRate, idleSpeed, fullSpeed, idleSize, fullSize, response, loopSound, idleGain,
              fullGain, idlePitch, fullPitch);
}

void JetPackThrottle::Start() {
    for (sk::ParticleSystem* p : GetComponentsInChildren<sk::ParticleSystem>(true)) flames_.emplace_back(p);
    mover_ = transform()->root()->gameObject()->GetComponentInChildren<JoystickPlayerExample>();
    health_ = transform()->root()->gameObject()->GetComponent<IHealthHandler>();
    apply();
}

float JetPackThrottle::Demand() const {
    if (const JoystickPlayerExample* m = mover_.get()) {
        // Sideways flight burns too, less than climbing; pushing down only idles.
        const sk::Vector2 d = m->lastDeflection();
        // A push of (0.5, 0.6) gives 0.6 + 0.2 = 0.8; a full diagonal would reach 1.4 and is held
        // to 1.
        return std::clamp(std::max(d.y, 0.0f) + 0.4f * std::abs(d.x), 0.0f, 1.0f);
    }
    // Falling clamps to 0, and a zero climbForFullThrust is kept out of the division.
    if (const sk::Rigidbody* b = body.get(); b && climbForFullThrust > 0)
        return std::clamp(b->velocity().y / climbForFullThrust, 0.0f, 1.0f);
    return 0;
}

void JetPackThrottle::Update() {
    // The exponential makes the easing independent of frame rate: at response 8 and 60 frames per
    // second, k is about 0.12. A response of zero or less jumps straight to the demand.
    const float k = response > 0 ? 1 - std::exp(-sk::Time::deltaTime() * response) : 1;
    throttle_ += (Demand() - throttle_) * k;
    apply();
    sound();
}

void JetPackThrottle::sound() {
    sk::Audio* audio = sk::Audio::Find(world());
    if (!audio || !loopSound) return;
    const IHealthHandler* h = health_.get();
    // Returning here keeps the code below from starting the loop again on the next frame.
    if (h && h->Dead()) {
        OnDisable();
        return;
    }
    const float gain = idleGain + (fullGain - idleGain) * throttle_;
    const float pitch = idlePitch + (fullPitch - idlePitch) * throttle_;
    const bool own = audio->IsOwn(*transform());
    if (voice_ == 0) voice_ = audio->StartLoop(*loopSound, transform()->position(), own, gain, pitch);
    else audio->MoveLoop(voice_, transform()->position(), own, gain, pitch);
}

void JetPackThrottle::OnDisable() {
    if (sk::Audio* audio = sk::Audio::Find(world()); audio && voice_) audio->StopLoop(voice_);
    // Zero means no loop is running, so sound starts a new one if updates resume.
    voice_ = 0;
}

void JetPackThrottle::apply() {
    for (const sk::Ref<sk::ParticleSystem>& ref : flames_)
        if (sk::ParticleSystem* p = ref.get()) {
            p->emissionRate = idleRate + (fullRate - idleRate) * throttle_;
            p->startSpeed = idleSpeed + (fullSpeed - idleSpeed) * throttle_;
            p->startSize = idleSize + (fullSize - idleSize) * throttle_;
        }
}

}  // namespace game
