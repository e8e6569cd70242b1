#include "engine/services/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/type_builder.h"

namespace sk {

SK_REFLECT(SynthLayer) {
    SK_FIELDS(wave, frequency, frequencyEnd, duty, vibratoDepth, vibratoRate, attack, sustain, decay, lowPass,
              lowPassEnd, delay, gain, notes, stepSeconds);
}

float SynthLayer::length() const {
    const size_t steps = notes.empty() ? 1 : notes.size();
    return static_cast<float>(steps - 1) * stepSeconds + noteLength();
}

namespace {

// The synthesizer's own noise: small, fast, and never the game's shared generator, so making
// sounds cannot change a seeded round.
struct NoiseSource {
    uint32_t state;
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// One note of a layer added into `out` from sample `start`. Pitch, vibrato and the filter's
// cutoff change slowly, so they are worked out once a block of samples, not per sample.
void renderNote(const SynthLayer& l, float semitones, NoiseSource& noise, int sampleRate, int64_t start,
                std::vector<float>& out) {
    constexpr int64_t kBlock = 32;
    const double rate = sampleRate;
    const int64_t n = static_cast<int64_t>(std::ceil(l.noteLength() * rate));
    if (n <= 0) return;
    const double transpose = std::exp2(semitones / 12.0);
    const double f0 = std::max(1.0, l.frequency * transpose);
    const double f1 = l.frequencyEnd > 0 ? std::max(1.0, l.frequencyEnd * transpose) : f0;
    // Pitch and cutoff slide by a constant ratio: even steps to the ear.
    const double fBlockStep = std::pow(f1 / f0, static_cast<double>(kBlock) / static_cast<double>(n));
    const double c0 = l.lowPass > 0 ? l.lowPass : 0;
    const double c1 = l.lowPassEnd > 0 ? l.lowPassEnd : c0;
    const double cBlockStep = c0 > 0 ? std::pow(c1 / c0, static_cast<double>(kBlock) / static_cast<double>(n)) : 1;
    const double twoPi = 2 * std::numbers::pi;
    const bool vibrato = l.vibratoDepth != 0 && l.vibratoRate > 0;
    const int64_t first = std::max<int64_t>(0, -start);
    const int64_t last = std::min<int64_t>(n, static_cast<int64_t>(out.size()) - start);
    const float attackEnd = l.attack * static_cast<float>(rate);
    const float sustainEnd = attackEnd + l.sustain * static_cast<float>(rate);
    const float decayFrames = l.decay * static_cast<float>(rate);
    double f = f0, cutoff = c0, phase = 0;
    float held = noise.Next(), y1 = 0, y2 = 0;
    for (int64_t block = 0; block < n; block += kBlock) {
        double freq = f;
        if (vibrato)
            freq *= std::exp2(l.vibratoDepth * std::sin(twoPi * l.vibratoRate * static_cast<double>(block) / rate) / 12.0);
        const double inc = freq / rate;
        // Two one-pole stages: 12 dB an octave, stable at any cutoff.
        const float a = cutoff > 0 ? static_cast<float>(1 - std::exp(-twoPi * std::min(cutoff, rate * 0.45) / rate)) : 1;
        const int64_t blockEnd = std::min(n, block + kBlock);
        for (int64_t i = block; i < blockEnd; ++i) {
            float v = 0;
            switch (l.wave) {
                case Waveform::Square: v = phase < l.duty ? 1.0f : -1.0f; break;
                case Waveform::Saw: v = static_cast<float>(2 * phase - 1); break;
                case Waveform::Sine: v = static_cast<float>(std::sin(twoPi * phase)); break;
                case Waveform::Noise: v = held; break;
            }
            phase += inc;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if (l.wave == Waveform::Noise) held = noise.Next();
            }
            if (cutoff > 0) {
                y1 += a * (v - y1);
                y2 += a * (y1 - y2);
                v = y2;
            }
            if (i < first || i >= last) continue;
            const float t = static_cast<float>(i);
            float env = 1;
            if (t < attackEnd) env = t / attackEnd;
            else if (t >= sustainEnd) {
                const float left = decayFrames > 0 ? 1 - (t - sustainEnd) / decayFrames : 0;
                env = left > 0 ? left * left : 0;  // falls fast, then tails off, as struck things do
            }
            out[static_cast<size_t>(start + i)] += v * l.gain * env;
        }
        f *= fBlockStep;
        cutoff *= cBlockStep;
    }
}

}  // namespace

float SynthDuration(const SynthSpec& spec) {
    if (spec.loop) return spec.loopLength;
    float d = 0;
    for (const SynthLayer& l : spec.layers) d = std::max(d, l.delay + l.length());
    return d;
}

std::vector<float> Synthesize(const SynthSpec& spec, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    float rendered = 0;
    for (const SynthLayer& l : spec.layers) rendered = std::max(rendered, l.delay + l.length());
    const size_t loopFrames = static_cast<size_t>(std::lround(spec.loopLength * rate));
    const size_t fadeFrames = spec.loop ? std::min(loopFrames, static_cast<size_t>(std::lround(spec.crossfade * rate))) : 0;
    const size_t frames = spec.loop ? loopFrames + fadeFrames : static_cast<size_t>(std::ceil(rendered * rate));
    std::vector<float> out(frames, 0.0f);
    for (size_t li = 0; li < spec.layers.size(); ++li) {
        const SynthLayer& l = spec.layers[li];
        // Each layer draws its own noise, so adding a layer leaves the others' samples alone.
        NoiseSource noise(spec.seed * 2654435761u + static_cast<uint32_t>(li) * 40503u + 1u);
        const size_t steps = l.notes.empty() ? 1 : l.notes.size();
        for (size_t s = 0; s < steps; ++s) {
            const float semitones = l.notes.empty() ? 0 : l.notes[s];
            if (semitones < SynthLayer::kRest) continue;
            const double startSeconds = l.delay + static_cast<double>(s) * l.stepSeconds;
            renderNote(l, semitones, noise, sampleRate, static_cast<int64_t>(std::lround(startSeconds * rate)), out);
        }
    }
    if (spec.loop) {
        // The samples past the end fade into the start: the loop's last sample runs on into its
        // first exactly as it ran on past the end.
        for (size_t i = 0; i < fadeFrames; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(fadeFrames);
            out[i] = out[i] * w + out[loopFrames + i] * (1 - w);
        }
        out.resize(loopFrames);
    }
    for (float& v : out) v = std::clamp(v * spec.gain, -1.0f, 1.0f);
    return out;
}

}  // namespace sk
