// Sound: the synthesis of the shipped set of effects at start-up (at a device's 48 kHz), and
// the mixer's cost per device buffer of 1024 frames with all 32 voices sounding.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/shipped_boot.h"
#include "engine/core/asset_store.h"
#include "engine/core/world.h"
#include "engine/services/audio/audio_mixer.h"
#include "engine/services/audio/sound_effect.h"
#include "engine/services/audio/sound_synth.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = 1024;

// The world ends with this function, so the specs are copied out by value instead of being pointed
// to.
std::vector<sk::SynthSpec> shippedSpecs() {
    sk::World world;
    const auto content = sk::bench::BootShipped(world, {.firstScene = false});
    std::vector<sk::SynthSpec> specs;
    for (const sk::SoundEffect* e : world.assets().FindAll<sk::SoundEffect>()) specs.push_back(e->spec());
    return specs;
}

void BM_SynthesizeShippedSounds(benchmark::State& state) {
    const std::vector<sk::SynthSpec> specs = shippedSpecs();
    size_t samples = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the counter below reports one pass's samples however often
        // the loop runs.
        samples = 0;
        for (const sk::SynthSpec& s : specs) {
            std::vector<float> out = sk::Synthesize(s, kRate);
            samples += out.size();
            // The buffer is otherwise read only for its size; this keeps the compiler from
            // dropping the synthesis.
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["sounds"] = static_cast<double>(specs.size());
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / kRate;
}
BENCHMARK(BM_SynthesizeShippedSounds)->Unit(benchmark::kMillisecond);

// 32 voices, each a loop (so none ends), panned and pitched apart; gains change every buffer,
// as a moving jet pack's do.
void BM_MixBufferWith32Voices(benchmark::State& state) {
    sk::AudioMixer mixer(kRate);
    std::vector<float> tone(kRate);
    // Repeatable noise from -1 to 1: i = 0 gives -1, and i = 1 gives 1916 / 1000 - 1 = 0.916.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
    const auto sound = mixer.AddSound(tone, sk::SoundSettings{sk::AudioBus::Effects, true, 0});
    std::vector<sk::AudioMixer::VoiceId> voices;
    // With 32 voices the last v is 31, so pitch runs from 0.8 to 1.203 and pan from -1 to 0.9375.
    for (int v = 0; v < sk::AudioMixer::kVoices; ++v)
        voices.push_back(mixer.Play(sound, sk::VoiceSettings{0.03f, 0.8f + 0.013f * static_cast<float>(v),
                                                             -1.0f + static_cast<float>(v) / 16.0f}));
    // Two floats a frame, left and right, while Mix is given the count in frames.
    std::vector<float> out(2 * kBufferFrames);
    // One buffer is mixed ahead of the timed loop, so the first mix after Play is not measured.
    mixer.Mix(out.data(), kBufferFrames);
    float gain = 0.03f;
    for (auto _ : state) {
        // Alternates 0.031, 0.02, 0.031 and so on, so each pass sets a gain that differs from the
        // one before.
        gain = gain > 0.03f ? 0.02f : 0.031f;
        for (sk::AudioMixer::VoiceId v : voices) mixer.Set(v, sk::VoiceSettings{gain, 1.1f, 0.3f});
        mixer.Mix(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.activeVoices();
    // 1000 * 1024 / 48000 is about 21.3 ms, the time a mix must stay under to keep up with the
    // device.
    state.counters["buffer_ms"] = 1000.0 * kBufferFrames / kRate;
}
BENCHMARK(BM_MixBufferWith32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
