/*
 * Simulates particles on the CPU: Update passes the frame time to Simulate, which ages and moves
 * the live ones, removes the dead, then emits new ones through Emit and spawn. Ageing comes before
 * the playing check, so particles live on after Stop. sizeAt and colorAt derive the look from age
 * and store nothing.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sk {

void ParticleSystem::Awake() {
    // A private generator: effects must not shift the game's shared random sequence.
    rng_ = 0x9E3779B97F4A7C15ull ^ (instanceId() * 0xBF58476D1CE4E5B9ull);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Playing again while already playing does not restart the cycle.
    if (!playing_) cycleTime_ = 0;
    playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

// Xorshift never leaves a state of zero, so Awake must seed it before anything is spawned.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly; both 0 and 1 can come out.
    return static_cast<float>((rng_ >> 40) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Transform* tr = transform();
    Vector3 dir;
    if (shape == ParticleShape::Cone) {
        // The square root stops directions from crowding around the axis: a draw of 0.25 gives
        // half the cone angle, not a quarter.
        const float angle = glm::radians(shapeAngle) * std::sqrt(random01());
        const float around = random01() * 6.2831853f;
        const Vector3 local{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
        dir = tr->rotation() * local;
    } else {
        // An even z with its matching circle radius spreads directions evenly over the sphere.
        const float z = random01() * 2 - 1, around = random01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(around), r * std::sin(around), z};
    }
    Particle p;
    p.position = tr->position() + dir * (shapeRadius * random01());
    p.velocity = dir * startSpeed;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.startSize = startSize;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

float ParticleSystem::sizeAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return Color::Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Done before emitting, so the dead make room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    cycleTime_ += dt;
    if (!looping && cycleTime_ >= duration) {
        playing_ = false;
        return;
    }
    if (!emissionEnabled || emissionRate <= 0) {
        emitDebt_ = 0;
        return;
    }
    // Fractions carry over: at 10 per second and 0.016 s steps the debt grows by 0.16, and the
    // seventh step reaches 1.12, spawns one and keeps 0.12. Particles refused by maxParticles are
    // not owed later.
    emitDebt_ += emissionRate * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::OnParticipationChanged(bool participating) {
    if (RenderSystem* rs = RenderSystem::Find(world())) rs->particleSystems().Set(this, participating);
}

SK_REFLECT(ParticleSystem) {
    SK_FIELDS(playOnAwake, looping, duration, emissionEnabled, emissionRate, startLifetime, startSpeed, startSize,
              sizeOverLifetime, startColor, endColor, shape, shapeAngle, shapeRadius, gravityModifier, maxParticles,
              additive);
    SK_METHODS(Play, Stop, Clear, Emit);
}

}  // namespace sk
