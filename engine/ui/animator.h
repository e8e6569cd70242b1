#pragma once
// Named clips of simple property tracks (position, scale, colour, alpha) that an Animator plays
// on its object and children. Clips are data assets; enabling the animator plays its default
// clip from the start.
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"

namespace sk {

enum class AnimatedProperty { Position, Scale, Color, Alpha };

struct AnimationKey {
    SK_RECORD(AnimationKey)
    float time = 0;
    std::vector<float> value;  // position and scale: x, y[, z]; colour: r, g, b[, a]; alpha: a
};

struct AnimationTrack {
    SK_RECORD(AnimationTrack)
    std::string path;  // child path from the animator's object; empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys;  // in time order; values between keys are interpolated
};

class AnimationClip : public Asset {
    SK_OBJECT(AnimationClip, Asset)
public:
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class Animator : public Component {
    SK_OBJECT(Animator, Component)
public:
    std::vector<Ref<AnimationClip>> clips;
    std::string defaultClip;  // the first clip when empty
    float speed = 1;

    void Play(const std::string& clip);
    void Stop() { playing_ = nullptr; }
    bool isPlaying() const { return playing_ != nullptr; }
    const AnimationClip* currentClip() const { return playing_.get(); }
    float time() const { return time_; }
    // Applies the clip at time t now (Update does this as time runs).
    void Sample(float t);

    void OnEnable() override;
    void Update() override;

private:
    Ref<AnimationClip> playing_;
    float time_ = 0;
};

}  // namespace sk

SK_ENUM_NAMES(sk::AnimatedProperty, {sk::AnimatedProperty::Position, "Position"},
              {sk::AnimatedProperty::Scale, "Scale"}, {sk::AnimatedProperty::Color, "Color"},
              {sk::AnimatedProperty::Alpha, "Alpha"})
