/*
 * Passes commands from the game thread to the audio thread through a ring with one writer and one
 * reader, and mixes the voices into stereo. Play, Set, Stop and ReplaceSound only queue; Mix
 * drains the ring before mixing, so voices are changed by the audio thread alone. Gains and the
 * pause flag are atomics outside the ring, so a full ring cannot lose them. The game thread writes
 * head_ and the audio thread tail_; their release and acquire pairs publish a filled slot one way
 * and hand it back the other.
 */
#include "engine/services/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace sk {

// The squares of the two gains add up to 1, which keeps the power even across the pan: 0 gives
// about 0.707 on both sides, -1 gives left 1 and right 0.
void PanGains(float pan, float& left, float& right) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * static_cast<float>(std::numbers::pi / 4);
    left = std::cos(angle);
    right = std::sin(angle);
}

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {
    // The array starts at zero, which would leave both buses silent.
    for (auto& b : bus_) b.store(1, std::memory_order_relaxed);
}

AudioMixer::SoundId AudioMixer::AddSound(std::vector<float> samples, SoundSettings settings) {
    sounds_.push_back(Sound{std::move(samples), settings});
    return static_cast<SoundId>(sounds_.size() - 1);
}

bool AudioMixer::ReplaceSound(SoundId id, std::vector<float> samples, SoundSettings settings) {
    if (id < 0 || static_cast<size_t>(id) >= sounds_.size()) return false;
    const uint32_t read = tail_.load(std::memory_order_acquire);
    // A command at position 10 is done once the tail is 11, so its old samples can go; at 10 it is
    // still pending. The signed difference keeps this right when the counters wrap.
    std::erase_if(replaced_, [read](const auto& r) { return static_cast<int32_t>(read - r.first) > 0; });
    auto sound = std::make_unique<Sound>(Sound{std::move(samples), settings});
    // This is the slot push will fill, as only this thread moves the head. If push fails, the new
    // sound is freed on return and the stream never sees its pointer.
    const uint32_t at = head_.load(std::memory_order_relaxed);
    Command c{Op::Replace, 0, id, {}, 0};
    c.replacement = sound.get();
    if (!push(c)) return false;
    replaced_.emplace_back(at, std::move(sound));
    return true;
}

// The counters run on freely and only the index is reduced, so head minus tail is the number
// waiting: head 1030 with tail 6 is 1024, a full ring. kRing must stay a power of two for the
// index to survive the counters' wrap. The slot is written before the head is released, so the
// reader never sees half a command.
bool AudioMixer::push(const Command& c) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kRing) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    ring_[head % kRing] = c;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

AudioMixer::VoiceId AudioMixer::Play(SoundId sound, const VoiceSettings& settings, uint64_t startFrame) {
    if (sound < 0 || static_cast<size_t>(sound) >= sounds_.size()) return 0;
    // Skips 0 when the counter wraps, since 0 marks a free voice.
    if (++nextVoice_ == 0) ++nextVoice_;
    const VoiceId id = nextVoice_;
    return push(Command{Op::Play, id, sound, settings, startFrame}) ? id : 0;
}

void AudioMixer::Set(VoiceId voice, const VoiceSettings& settings) {
    if (voice) push(Command{Op::Set, voice, -1, settings, 0});
}

void AudioMixer::Stop(VoiceId voice) {
    if (voice) push(Command{Op::Stop, voice, -1, {}, 0});
}

void AudioMixer::SetBusGain(AudioBus bus, float gain) {
    bus_[static_cast<size_t>(bus)].store(std::max(gain, 0.0f), std::memory_order_relaxed);
}
void AudioMixer::SetMasterGain(float gain) { master_.store(std::max(gain, 0.0f), std::memory_order_relaxed); }
void AudioMixer::SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

// Callers must not pass 0, which would match a free voice; Set and Stop filter it out. An id whose
// voice has ended or been taken over finds nothing, and its command has no effect.
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

int AudioMixer::voicesOf(SoundId sound) const {
    int n = 0;
    for (const Voice& v : voices_) n += v.id != 0 && v.sound == sound && !v.stopping;
    return n;
}

// The sound's own limit first (its oldest gives way), then a free voice, then the quietest
// voice that is not a loop (the older of two as quiet). Loops (the jet pack, music) hold theirs.
AudioMixer::Voice* AudioMixer::slotFor(SoundId sound) {
    // Voices still waiting to start, or fading out, count towards the limit. With a limit of 3 and
    // ages 5, 8 and 9, the voice of age 5 is reused.
    const int limit = sounds_[static_cast<size_t>(sound)].settings.limit;
    if (limit > 0) {
        Voice* oldest = nullptr;
        int count = 0;
        for (Voice& v : voices_)
            if (v.id != 0 && v.sound == sound) {
                ++count;
                if (!oldest || v.age < oldest->age) oldest = &v;
            }
        if (count >= limit) return oldest;
    }
    for (Voice& v : voices_)
        if (v.id == 0) return &v;
    Voice* quietest = nullptr;
    for (Voice& v : voices_) {
        if (sounds_[static_cast<size_t>(v.sound)].settings.loop) continue;
        if (!quietest || v.target.gain < quietest->target.gain ||
            (v.target.gain == quietest->target.gain && v.age < quietest->age))
            quietest = &v;
    }
    // Null when loops hold every voice; start then drops the new sound, though Play has already
    // returned an id.
    return quietest;
}

void AudioMixer::start(const Command& c) {
    Voice* v = slotFor(c.sound);
    if (!v) return;
    const uint64_t now = framesMixed_.load(std::memory_order_relaxed);
    *v = Voice{};
    v->id = c.voice;
    v->sound = c.sound;
    // The frames left until the start: start frame 48000 with 47000 mixed waits 1000.
    v->delay = c.startFrame > now ? c.startFrame - now : 0;
    v->age = ++starts_;
    v->target = c.settings;
    // A new voice starts at its level: a ramp would blunt the attack of every shot.
    PanGains(c.settings.pan, v->left, v->right);
    v->left *= c.settings.gain;
    v->right *= c.settings.gain;
}

void AudioMixer::apply(const Command& c) {
    switch (c.op) {
        case Op::Play: start(c); break;
        case Op::Set:
            if (Voice* v = find(c.voice)) v->target = c.settings;
            break;
        case Op::Stop:
            if (Voice* v = find(c.voice)) v->stopping = true;
            break;
        case Op::Replace:
            // Two vectors trade their buffers: nothing is allocated or freed on this thread.
            std::swap(sounds_[static_cast<size_t>(c.sound)], *c.replacement);
            break;
    }
}

void AudioMixer::mixVoice(Voice& v, float* stereo, int frames, float busGain) {
    const Sound& s = sounds_[static_cast<size_t>(v.sound)];
    const size_t length = s.samples.size();
    // Without samples there is nothing to read or wrap around, so the voice is freed at once.
    if (length == 0) {
        v.id = 0;
        return;
    }
    int first = 0;
    if (v.delay > 0) {
        // A delay can end inside a buffer: 1500 frames with buffers of 1024 leave 476 after the
        // first, and the sound enters at frame 476 of the second.
        const uint64_t wait = std::min<uint64_t>(v.delay, static_cast<uint64_t>(frames));
        v.delay -= wait;
        first = static_cast<int>(wait);
        if (first >= frames) return;
    }
    float targetLeft = 0, targetRight = 0;
    if (!v.stopping) {
        PanGains(v.target.pan, targetLeft, targetRight);
        targetLeft *= v.target.gain;
        targetRight *= v.target.gain;
    }
    // Gain changes (and stops) glide over the buffer, so a moving source never clicks.
    const int span = frames - first;
    const float dl = (targetLeft - v.left) / static_cast<float>(span);
    const float dr = (targetRight - v.right) / static_cast<float>(span);
    // A negative pitch counts as 0, because the position must not fall below zero before its cast
    // to an unsigned index.
    const double step = std::max(0.0f, v.target.pitch);
    const float* data = s.samples.data();
    float l = v.left, r = v.right;
    double pos = v.position;
    for (int i = first; i < frames; ++i) {
        size_t at = static_cast<size_t>(pos);
        if (at >= length) {
            if (!s.settings.loop) {
                v.id = 0;
                break;
            }
            // Keeps the overshoot, so the loop stays in time: 1000.5 in a sound of 1000 samples
            // becomes 0.5. It also brings back a position left far past the end when a shorter
            // sound is swapped in.
            pos = std::fmod(pos, static_cast<double>(length));
            at = static_cast<size_t>(pos);
        }
        // The last sample blends into the first in a loop and into itself otherwise, so
        // interpolation never reads past the end.
        const size_t next = at + 1 < length ? at + 1 : (s.settings.loop ? 0 : at);
        const float frac = static_cast<float>(pos - static_cast<double>(at));
        const float sample = (data[at] + (data[next] - data[at]) * frac) * busGain;
        l += dl;
        r += dr;
        stereo[2 * i] += sample * l;
        stereo[2 * i + 1] += sample * r;
        pos += step;
    }
    v.position = pos;
    // Set exactly, so rounding in the ramp does not build up from buffer to buffer.
    v.left = targetLeft;
    v.right = targetRight;
    if (v.stopping) v.id = 0;
}

void AudioMixer::Mix(float* stereo, int frames) {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(frames, 0)));
    for (uint32_t tail = tail_.load(std::memory_order_relaxed); tail != head_.load(std::memory_order_acquire);) {
        apply(ring_[tail % kRing]);
        // Released only after the command is applied, as it lets the game thread reuse the slot
        // and free a replaced sound.
        tail_.store(++tail, std::memory_order_release);
    }
    // Commands are drained even while paused, so they do not pile up in the ring. framesMixed_
    // stands still, and so do the voices' delays.
    if (frames <= 0 || paused_.load(std::memory_order_relaxed)) return;
    const float master = master_.load(std::memory_order_relaxed);
    const float effects = bus_[0].load(std::memory_order_relaxed);
    const float music = bus_[1].load(std::memory_order_relaxed);
    int active = 0;
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        const AudioBus bus = sounds_[static_cast<size_t>(v.sound)].settings.bus;
        mixVoice(v, stereo, frames, master * (bus == AudioBus::Music ? music : effects));
        active += v.id != 0;
    }
    activeVoices_.store(active, std::memory_order_relaxed);
    // The voices were mixed all the same, so they have moved on when the sound returns.
    if (master <= 0) {
        // Sound switched off is digital silence, not a very quiet mix.
        std::memset(stereo, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    } else {
        for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    }
    framesMixed_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_release);
}

}  // namespace sk
