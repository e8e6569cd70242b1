#pragma once
// A designer-edited curve: keys of time and value with tangents, evaluated by cubic Hermite
// interpolation and held flat before the first and after the last key.
//
// Content form: a list of keys, each [time, value], [time, value, inTangent, outTangent] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b}. Keys without tangents get smooth
// ones (the mean slope of their neighbouring segments), so two keys make a straight line.
#include <vector>

#include "engine/core/field_codec_fwd.h"

namespace sk {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortKeys(); }
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    void AddKey(const Keyframe& key);
    // Gives every key its smooth tangents.
    void SmoothTangents();

private:
    void sortKeys();
    std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static std::string name() { return "AnimationCurve"; }
    static void read(AnimationCurve& curve, const Json& j, LoadContext& ctx);
    static Json write(const AnimationCurve& curve);
};

}  // namespace sk
