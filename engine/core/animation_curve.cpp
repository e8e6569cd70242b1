/*
 * Builds, edits and samples curves whose keys are joined by cubic Hermite pieces, and converts
 * them to and from JSON. Sampling finds the two neighbouring keys by binary search, so the keys
 * must stay in time order; adding a key sorts them again. Loading gathers the keys in file order,
 * then fills in smooth tangents where the content gave none. Tangents are slopes, in value per
 * unit of time.
 */
#include "engine/core/animation_curve.h"

#include <algorithm>

#include "engine/core/field_codec.h"

namespace sk {

// Both inner tangents equal the chord's slope, which makes the cubic a straight line. Equal times
// give slope 0 instead of a division by zero.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

// The stable sort keeps keys of equal time in insertion order, so a key added at an occupied time
// lands after the one already there.
void AnimationCurve::sortKeys() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& key) {
    keys_.push_back(key);
    sortKeys();
}

// Overwrites the tangents of every key: an end key takes the slope of its only segment, an inner
// key the plain average of its two. Keys (0,0), (1,2), (3,2) have segment slopes 2 and 0, so they
// get tangents 2, 1 and 0. A lone key gets 0.
void AnimationCurve::SmoothTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        auto slope = [&](size_t a, size_t b) {
            const float dt = keys_[b].time - keys_[a].time;
            return dt > 0 ? (keys_[b].value - keys_[a].value) / dt : 0.0f;
        };
        float t = 0;
        if (n >= 2) {
            if (i == 0) t = slope(0, 1);
            else if (i == n - 1) t = slope(n - 2, n - 1);
            else t = (slope(i - 1, i) + slope(i, i + 1)) * 0.5f;
        }
        keys_[i].inTangent = keys_[i].outTangent = t;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Outside the keys the curve holds its end values. These two returns also guarantee that the
    // search below finds a key with another before it.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are scaled by dt because s runs from 0 to 1 over the segment. Linear(0, 0, 2, 4) at
    // time 0.5 has s = 0.25 and slope 2: 0.5625 + 0.625 - 0.1875 = 1.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void FieldCodec<AnimationCurve>::read(AnimationCurve& curve, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.error("expected a curve as a list of keys [time, value], found " + JsonKindName(j));
        return;
    }
    std::vector<Keyframe> keys;
    bool allHaveTangents = true;
    std::vector<bool> hasTangents;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, i);
        const Json& k = j[i];
        Keyframe key;
        bool tangents = false;
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            float f[4] = {0, 0, 0, 0};
            // A key that fails to read is left out, and the remaining keys still load.
            if (!ReadFloats(k, f, k.size(), ctx, "a key [time, value] or [time, value, inTangent, outTangent]")) continue;
            key = {f[0], f[1], f[2], f[3]};
            tangents = k.size() == 4;
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            for (auto it = k.begin(); it != k.end(); ++it) {
                LoadContext::Scope field(ctx, it.key());
                float* target = it.key() == "time"         ? &key.time
                                : it.key() == "value"      ? &key.value
                                : it.key() == "inTangent"  ? &key.inTangent
                                : it.key() == "outTangent" ? &key.outTangent
                                                           : nullptr;
                if (!target) ctx.error("unknown key \"" + it.key() + "\" (keys: time, value, inTangent, outTangent)");
                else FieldCodec<float>::read(*target, it.value(), ctx);
            }
            // One given tangent is enough for the key to count as set by hand, so the other is not
            // smoothed.
            tangents = k.contains("inTangent") || k.contains("outTangent");
        } else {
            ctx.error("expected a key [time, value] or {\"time\": t, \"value\": v}, found " + JsonKindName(k));
            continue;
        }
        keys.push_back(key);
        hasTangents.push_back(tangents);
        allHaveTangents = allHaveTangents && tangents;
    }
    AnimationCurve smooth(keys);
    smooth.SmoothTangents();
    // Keys given without tangents take the smooth ones; the others keep what the designer set.
    std::vector<Keyframe> merged = AnimationCurve(keys).keys();
    if (!allHaveTangents) {
        // The flags are in file order, so each travels with its key through the sort. The order
        // must match that of smooth's keys, which are read by the same index.
        std::vector<std::pair<Keyframe, bool>> sorted;
        for (size_t i = 0; i < keys.size(); ++i) sorted.emplace_back(keys[i], hasTangents[i]);
        std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first.time < b.first.time; });
        for (size_t i = 0; i < sorted.size(); ++i) {
            merged[i] = sorted[i].first;
            if (!sorted[i].second) {
                merged[i].inTangent = smooth.keys()[i].inTangent;
                merged[i].outTangent = smooth.keys()[i].outTangent;
            }
        }
    }
    curve = AnimationCurve(std::move(merged));
}

Json FieldCodec<AnimationCurve>::write(const AnimationCurve& curve) {
    Json out = Json::array();
    // Writing four numbers per key makes a later read keep these tangents instead of smoothing
    // them.
    for (const Keyframe& k : curve.keys()) out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return out;
}

}  // namespace sk
