/*
 * Plays clips by advancing a time and writing each track's interpolated value to the object the
 * track names. Play picks the clip and shows its first frame at once; Update then moves time_ on
 * and calls Sample, which does the writing. playing_ ties them together: Sample and Update do
 * nothing while it is null, and a clip that ends clears it, leaving the last pose in place.
 */
#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sk {

namespace {

// Times outside the keys hold the first or last value. Between keys it is linear: 10 at time 0 and
// 20 at time 2 give f = 0.25 and 12.5 at time 0.5.
std::vector<float> valueAt(const std::vector<AnimationKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey &a = keys[i - 1], &b = keys[i];
        // Past this check a.time < t <= b.time, given keys in time order.
        if (t > b.time) continue;
        const float span = b.time - a.time;
        const float f = span > 0 ? (t - a.time) / span : 1;
        std::vector<float> out(std::max(a.value.size(), b.value.size()));
        for (size_t k = 0; k < out.size(); ++k) {
            // A channel that one key lacks takes the other key's value, so it stays constant
            // across the span instead of fading toward 0.
            const float va = k < a.value.size() ? a.value[k] : (k < b.value.size() ? b.value[k] : 0);
            const float vb = k < b.value.size() ? b.value[k] : va;
            out[k] = va + (vb - va) * f;
        }
        return out;
    }
    return keys.back().value;
}

float at(const std::vector<float>& v, size_t i, float fallback) { return i < v.size() ? v[i] : fallback; }

}  // namespace

void Animator::Play(const std::string& clip) {
    for (const Ref<AnimationClip>& c : clips)
        if (c && c->name() == clip) {
            // Set before Sample, which reads playing_. The first clip of a name wins, and
            // replaying the current one restarts it.
            playing_ = c;
            time_ = 0;
            Sample(0);
            return;
        }
    log::Warning("Animator on " + gameObject()->name() + ": no clip named \"" + clip + "\"");
}

void Animator::OnEnable() {
    if (!defaultClip.empty()) {
        Play(defaultClip);
        return;
    }
    for (const Ref<AnimationClip>& c : clips)
        if (c) {
            Play(c->name());
            return;
        }
}

void Animator::Sample(float t) {
    const AnimationClip* clip = playing_.get();
    if (!clip) return;
    for (const AnimationTrack& track : clip->tracks) {
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!target) continue;
        const std::vector<float> v = valueAt(track.keys, t);
        if (v.empty()) continue;
        switch (track.property) {
            case AnimatedProperty::Position:
                // For a RectTransform a missing x or y counts as 0, while a plain transform keeps
                // its current value on that axis.
                if (auto* rt = target->gameObject()->GetComponent<RectTransform>()) {
                    rt->setAnchoredPosition({at(v, 0, 0), at(v, 1, 0)});
                } else {
                    const Vector3 p = target->localPosition();
                    target->setLocalPosition({at(v, 0, p.x), at(v, 1, p.y), at(v, 2, p.z)});
                }
                break;
            case AnimatedProperty::Scale: {
                const Vector3 s = target->localScale();
                target->setLocalScale({at(v, 0, s.x), at(v, 1, s.y), at(v, 2, s.z)});
                break;
            }
            case AnimatedProperty::Color:
                if (auto* g = target->gameObject()->GetComponent<Graphic>())
                    g->color = {at(v, 0, g->color.r), at(v, 1, g->color.g), at(v, 2, g->color.b), at(v, 3, g->color.a)};
                break;
            case AnimatedProperty::Alpha:
                if (auto* g = target->gameObject()->GetComponent<Graphic>()) g->color.a = at(v, 0, g->color.a);
                break;
        }
    }
}

void Animator::Update() {
    const AnimationClip* clip = playing_.get();
    if (!clip) return;
    time_ += Time::deltaTime() * speed;
    // Subtracting whole lengths keeps the overshoot: with length 1, a time of 1.25 goes on at
    // 0.25. A looping clip of length 0 ends like a one-shot.
    if (clip->loop && clip->length > 0) {
        while (time_ > clip->length) time_ -= clip->length;
        Sample(time_);
    } else if (time_ >= clip->length) {
        time_ = clip->length;
        Sample(time_);  // holds the last frame
        // Cleared last, since Sample would return early without a clip.
        playing_ = nullptr;
    } else {
        Sample(time_);
    }
}

SK_REFLECT(AnimationKey) {
    SK_FIELDS(time, value);
}

SK_REFLECT(AnimationTrack) {
    SK_FIELDS(path, property, keys);
}

SK_REFLECT(AnimationClip) {
    SK_FIELDS(length, loop, tracks);
}

SK_REFLECT(Animator) {
    SK_FIELDS(clips, defaultClip, speed);
    SK_METHODS(Play, Stop);
}

}  // namespace sk
