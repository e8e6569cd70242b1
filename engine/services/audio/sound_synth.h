#pragma once
// The game's sounds are made, not recorded: each is a few oscillator layers (square, saw, sine,
// noise) with a pitch slide, vibrato, an attack-sustain-decay envelope and a low-pass, summed
// into one mono buffer at the device's rate. The same parameters always give the same samples:
// noise comes from a generator of the synthesizer's own, seeded per sound.
#include <cstdint>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/type_macros.h"

namespace sk {

enum class Waveform { Square, Saw, Sine, Noise };

struct SynthLayer {
    SK_RECORD(SynthLayer)
    Waveform wave = Waveform::Square;
    float frequency = 440;    // Hz at the start; for noise, how often a new value is drawn
    float frequencyEnd = 0;   // Hz at the end of each note (an even slide in pitch); 0 keeps `frequency`
    float duty = 0.5f;        // square only: the share of each cycle spent high
    float vibratoDepth = 0;   // semitones either way
    float vibratoRate = 0;    // Hz
    float attack = 0.002f;    // seconds up to full level
    float sustain = 0.05f;    // seconds held there
    float decay = 0.1f;       // seconds down to silence
    float lowPass = 0;        // Hz at the start; 0: no filter
    float lowPassEnd = 0;     // Hz at the end of each note; 0 keeps `lowPass`
    float delay = 0;          // seconds from the sound's start to this layer's first note
    float gain = 1;
    // A tune: one note per step, in semitones from `frequency`; below kRest is a rest. Empty:
    // one note.
    std::vector<float> notes;
    float stepSeconds = 0.25f;

    static constexpr float kRest = -48;
    // Seconds from the layer's first note to the end of its last.
    float length() const;
    float noteLength() const { return attack + sustain + decay; }
};

struct SynthSpec {
    std::vector<SynthLayer> layers;
    float gain = 1;
    uint32_t seed = 1;
    // A loop `loopLength` seconds long whose end runs into its start without a step: what
    // sounds past the end is faded into the beginning over `crossfade` seconds.
    bool loop = false;
    float loopLength = 1;
    float crossfade = 0.05f;
};

// Seconds of sound these parameters make (a loop: its length).
float SynthDuration(const SynthSpec& spec);
// Mono samples at `sampleRate`, each within [-1, 1].
std::vector<float> Synthesize(const SynthSpec& spec, int sampleRate);

}  // namespace sk

SK_ENUM_NAMES(sk::Waveform, {sk::Waveform::Square, "Square"}, {sk::Waveform::Saw, "Saw"},
              {sk::Waveform::Sine, "Sine"}, {sk::Waveform::Noise, "Noise"})
