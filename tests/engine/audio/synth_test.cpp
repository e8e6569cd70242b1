// The synthesizer: the same parameters give the same samples, loops run on across their seam,
// and each control does what its name says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/services/audio/sound_synth.h"
#include "tests/engine/audio/sound_measures.h"

namespace sk {
namespace {

// Calls Synthesize with small specs and measures the mono samples it returns. Exact equality is
// used where the output must be repeatable or silent, and pitch, brightness, length or step size
// where only the audible effect matters. Most specs start from Layer and then change the one
// control under test, so a difference in the result can be traced to it.
constexpr int kSynthRate = 48000;

// A 1 ms attack and a 10 ms decay surround the sustain, so a layer sounds for the given seconds
// plus 0.011.
SynthLayer Layer(Waveform wave, float frequency, float seconds) {
    SynthLayer l;
    l.wave = wave;
    l.frequency = frequency;
    l.attack = 0.001f;
    l.sustain = seconds;
    l.decay = 0.01f;
    return l;
}

TEST(Synth, TheSameParametersGiveTheSameSamplesAndTheSeedChangesOnlyTheNoise) {
    SynthSpec spec;
    spec.layers = {Layer(Waveform::Noise, 8000, 0.1f), Layer(Waveform::Square, 300, 0.1f)};
    spec.layers[0].lowPass = 3000;
    spec.seed = 7;
    EXPECT_EQ(Synthesize(spec, kSynthRate), Synthesize(spec, kSynthRate));
    SynthSpec other = spec;
    other.seed = 8;
    EXPECT_NE(Synthesize(spec, kSynthRate), Synthesize(other, kSynthRate));
    SynthSpec toneOnly = spec, toneOnlyOtherSeed = other;
    // The noise is the first layer, so erasing it leaves the square alone while the seeds stay 7
    // and 8. Equal samples then show that a tone does not depend on the seed.
    toneOnly.layers.erase(toneOnly.layers.begin());
    toneOnlyOtherSeed.layers.erase(toneOnlyOtherSeed.layers.begin());
    EXPECT_EQ(Synthesize(toneOnly, kSynthRate), Synthesize(toneOnlyOtherSeed, kSynthRate));
}

TEST(Synth, PitchSlideLowPassAndEnvelopeShapeTheSound) {
    SynthSpec tone;
    tone.layers = {Layer(Waveform::Sine, 440, 0.2f)};
    EXPECT_NEAR(testing::ZeroCrossingHz(Synthesize(tone, kSynthRate), kSynthRate), 440, 10);
    tone.layers[0].frequency = 880;
    EXPECT_NEAR(testing::ZeroCrossingHz(Synthesize(tone, kSynthRate), kSynthRate), 880, 15);

    SynthSpec slide;
    slide.layers = {Layer(Waveform::Sine, 1000, 0.4f)};
    slide.layers[0].frequencyEnd = 250;
    const std::vector<float> s = Synthesize(slide, kSynthRate);
    // The pitch goes from 1000 to 250 Hz, four to one at the very ends. Averaged over the first
    // and last quarter the two come closer, hence the factor of 2.5 below.
    const size_t q = s.size() / 4;
    const float early = testing::ZeroCrossingHz({s.begin(), s.begin() + static_cast<long>(q)}, kSynthRate);
    const float late = testing::ZeroCrossingHz({s.end() - static_cast<long>(q), s.end()}, kSynthRate);
    EXPECT_GT(early, 2.5f * late) << early << " Hz falling to " << late << " Hz";

    SynthSpec noise, filtered;
    noise.layers = {Layer(Waveform::Noise, 20000, 0.2f)};
    filtered = noise;
    filtered.layers[0].lowPass = 500;
    EXPECT_GT(testing::BrightnessHz(Synthesize(noise, kSynthRate), kSynthRate),
              4 * testing::BrightnessHz(Synthesize(filtered, kSynthRate), kSynthRate));

    SynthSpec struck;
    struck.layers = {Layer(Waveform::Square, 200, 0.0f)};
    struck.layers[0].decay = 0.3f;
    const std::vector<float> d = Synthesize(struck, kSynthRate);
    // No sustain: 0.001 s of attack and 0.3 s of decay make 0.301 s.
    EXPECT_NEAR(static_cast<float>(d.size()) / kSynthRate, 0.301f, 0.002f);
    // Sample 100 is about 2 ms in, just past the attack's 48 samples, where the decay has hardly
    // begun.
    EXPECT_GT(std::abs(d[100]), 0.9f);
    EXPECT_LT(std::abs(d[d.size() - 10]), 0.01f) << "it dies away, no click at the end";
}

TEST(Synth, NotesPlayTheirStepsAndRestsAreSilent) {
    SynthSpec tune;
    SynthLayer l = Layer(Waveform::Sine, 440, 0.05f);
    // Notes are steps above the layer's frequency, twelve to the octave, so the last one is 880
    // Hz. One less than kRest checks that values below the mark are rests as well.
    l.notes = {0, SynthLayer::kRest - 1, 12};
    // The notes begin at 0, 0.1 and 0.2 s. Each sounds for 0.061 s, so the stretch from 0.07 to
    // 0.2 s holds only the first note's gap and the rest.
    l.stepSeconds = 0.1f;
    tune.layers = {l};
    const std::vector<float> s = Synthesize(tune, kSynthRate);
    auto part = [&](float from, float to) {
        return std::vector<float>(s.begin() + static_cast<long>(from * kSynthRate), s.begin() + static_cast<long>(to * kSynthRate));
    };
    // The window stays within the sustain. In 40 ms one zero crossing more or less shifts the
    // result by 12.5 Hz, which the wide tolerance allows for.
    EXPECT_NEAR(testing::ZeroCrossingHz(part(0.005f, 0.045f), kSynthRate), 440, 30);
    EXPECT_EQ(testing::Peak(part(0.07f, 0.2f)), 0.0f);
    EXPECT_NEAR(testing::ZeroCrossingHz(part(0.205f, 0.245f), kSynthRate), 880, 40);
}

// A loop with noise, a low-passed rumble and a tone whose cycle does not fit the length: the
// step from the last sample back to the first is no larger than the steps inside the loop.
TEST(Synth, ALoopRunsOnAcrossItsSeamWithoutAClick) {
    SynthSpec loop;
    loop.loop = true;
    loop.loopLength = 0.5f;
    loop.crossfade = 0.05f;
    // The layer sustains for a second, longer than the loop and its fade together, so its decay
    // does not fall inside the loop.
    SynthLayer air = Layer(Waveform::Noise, 6000, 1.0f);
    air.lowPass = 1100;
    air.attack = 0;
    // 57 Hz for half a second is 28.5 cycles, so the wave is half a cycle out where the end meets
    // the start.
    SynthLayer hum = Layer(Waveform::Saw, 57, 1.0f);
    hum.lowPass = 300;
    hum.attack = 0;
    loop.layers = {air, hum};
    const std::vector<float> s = Synthesize(loop, kSynthRate);
    ASSERT_EQ(s.size(), static_cast<size_t>(kSynthRate / 2));
    // The sound's own largest step is the yardstick: a seam no rougher than the inside does not
    // stand out as a click.
    EXPECT_LE(std::abs(s.front() - s.back()), testing::LargestStep(s));
    // The same loop without the fade must fail that measure, which shows that the layers really do
    // have a seam to hide.
    SynthSpec cut = loop;
    cut.crossfade = 0;
    const std::vector<float> c = Synthesize(cut, kSynthRate);
    EXPECT_GT(std::abs(c.front() - c.back()), testing::LargestStep(c)) << "without the fade the seam clicks";
}

}  // namespace
}  // namespace sk
