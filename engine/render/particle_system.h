#pragma once
// Billboard particles simulated in world space. The simulation runs every frame with or
// without a GPU, so its state can be checked headless.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"

namespace sk {

enum class ParticleShape { Cone, Sphere };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
};

class ParticleSystem : public Component {
    SK_OBJECT(ParticleSystem, Component)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds of emission per cycle
    bool emissionEnabled = true;
    float emissionRate = 10;  // particles per second
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.2f;
    Vector2 sizeOverLifetime{1, 1};  // size factor at birth and at death
    Color startColor{1, 1, 1, 1};    // colour at birth, blending to endColor at death
    Color endColor{1, 1, 1, 0};
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;    // cone half angle, degrees; the cone opens along the object's forward
    float shapeRadius = 0.1f; // emission radius around the object's position
    float gravityModifier = 0;
    int maxParticles = 1000;
    bool additive = false;  // blend by adding light (flames, glows) instead of covering

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void OnParticipationChanged(bool participating) override;
    // Advances by dt seconds (Update does this with the frame time).
    void Simulate(float dt);

private:
    float random01();
    void spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace sk

SK_ENUM_NAMES(sk::ParticleShape, {sk::ParticleShape::Cone, "Cone"}, {sk::ParticleShape::Sphere, "Sphere"})
