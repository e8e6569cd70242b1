// The mixer in memory: voices, their limits and stealing, pan, silence, pause, start times,
// and a mix that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/services/audio/audio_mixer.h"
#include "tests/support/allocations/allocation_count.h"

namespace sk {
namespace {

// Feeds an AudioMixer flat, constant sounds and reads the stereo buffers it fills, so that an
// expected level can be worked out by hand. Each test adds sounds, sends commands such as Play,
// Set and Stop, and then calls Mix, which both carries out the waiting commands and moves the
// stream on by the frames asked for. Levels, voice counts and frame positions are therefore read
// after a mix. The allocation tests prepare every buffer beforehand and count only while Mix runs.
constexpr int kMixRate = 8000;

// A flat sound has no wave of its own, so the output at any frame is simply this value times the
// gains: 0.5 at gain 1 and hard left gives 0.5 on the left.
std::vector<float> Constant(size_t frames, float value = 0.5f) { return std::vector<float>(frames, value); }

struct Mixed {
    std::vector<float> stereo;
    float Peak(int channel) const {
        float m = 0;
        for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) m = std::max(m, std::abs(stereo[i]));
        return m;
    }
    // Negative zero compares equal to zero, so the sign bit is checked too: silence here means
    // positive zero in every sample.
    bool Silent() const {
        return std::all_of(stereo.begin(), stereo.end(), [](float v) { return v == 0.0f && !std::signbit(v); });
    }
};

// The buffer starts full of ones, so frames that the mixer left unwritten, or added to instead of
// overwriting, would show up in the result.
Mixed Mix(AudioMixer& m, int frames) {
    Mixed out{std::vector<float>(2 * static_cast<size_t>(frames), 1.0f)};
    m.Mix(out.stereo.data(), frames);
    return out;
}

TEST(Mixer, PanPutsASoundOnTheSideItComesFromWithEqualPower) {
    struct Case {
        float pan;
        bool louderLeft, louderRight;
    } cases[] = {{-1, true, false}, {-0.4f, true, false}, {0, false, false}, {0.4f, false, true}, {1, false, true}};
    for (const Case& c : cases) {
        // A new mixer for each case, or the one-second voices of earlier cases would add to this
        // one.
        AudioMixer m(kMixRate);
        const auto s = m.AddSound(Constant(kMixRate), {});
        m.Play(s, VoiceSettings{1, 1, c.pan});
        const Mixed out = Mix(m, 64);
        const float l = out.Peak(0), r = out.Peak(1);
        EXPECT_EQ(c.louderLeft, l > r + 1e-4f) << "pan " << c.pan;
        EXPECT_EQ(c.louderRight, r > l + 1e-4f) << "pan " << c.pan;
        // The sound's level is 0.5, so its power is 0.25. In the centre each side carries 0.5 *
        // 0.707 = 0.354, whose square is 0.125, and the two add up to 0.25 again.
        EXPECT_NEAR(l * l + r * r, 0.25f, 1e-4f) << "the same power wherever it is, pan " << c.pan;
    }
}

TEST(Mixer, ASoundsOwnLimitStopsItsOldestAndTheVoicesNeverRunOut) {
    AudioMixer m(kMixRate);
    const auto burst = m.AddSound(Constant(kMixRate), SoundSettings{AudioBus::Effects, false, 3});
    const auto other = m.AddSound(Constant(kMixRate), {});
    const auto loop = m.AddSound(Constant(kMixRate), SoundSettings{AudioBus::Effects, true, 0});
    const auto jetPack = m.Play(loop, VoiceSettings{0.01f, 1, 0});  // the quietest, yet never stolen
    // A minigun's burst: a shot each buffer of 10 ms, far more than its limit.
    for (int shot = 0; shot < 40; ++shot) {
        // Each shot lasts 8000 frames, and 40 shots of 80 frames take only 3200, so no shot ends
        // by itself and the limit alone keeps the count at three.
        m.Play(burst, VoiceSettings{1, 1, 0});
        Mix(m, 80);
        ASSERT_LE(m.voicesOf(burst), 3) << "shot " << shot;
    }
    EXPECT_EQ(m.voicesOf(burst), 3);
    // Everything at once: the rest of the voices fill, then the quietest short sounds give way.
    for (int i = 0; i < 100; ++i) m.Play(other, VoiceSettings{0.2f + 0.001f * static_cast<float>(i), 1, 0});
    Mix(m, 80);
    EXPECT_EQ(m.activeVoices(), AudioMixer::kVoices);
    EXPECT_EQ(m.voicesOf(loop), 1) << "the loop keeps its voice";
    EXPECT_EQ(m.voicesOf(burst), 3) << "louder than every newcomer, the shots keep theirs";
    // The stop waits in line like the other commands, so the loop's voice is gone only after the
    // next mix.
    m.Stop(jetPack);
    Mix(m, 80);
    EXPECT_EQ(m.voicesOf(loop), 0);
}

TEST(Mixer, ASoundEndsByItselfALoopPlaysOnAndPitchSetsItsSpeed) {
    AudioMixer m(kMixRate);
    const auto shortSound = m.AddSound(Constant(100), {});
    const auto loop = m.AddSound(Constant(100), SoundSettings{AudioBus::Effects, true, 0});
    m.Play(shortSound, VoiceSettings{1, 1, 0});
    m.Play(shortSound, VoiceSettings{1, 0.5f, 0});  // half speed: twice as long
    m.Play(loop, VoiceSettings{1, 1, 0});
    // 150 frames lie between the two ends: 100 for the voice at full speed and 200 for the one at
    // half speed. The next 100 bring the total to 250, past both, while the loop has gone round
    // twice.
    Mix(m, 150);
    EXPECT_EQ(m.voicesOf(shortSound), 1) << "the slower one still sounds";
    Mix(m, 100);
    EXPECT_EQ(m.voicesOf(shortSound), 0);
    EXPECT_EQ(m.voicesOf(loop), 1);
}

TEST(Mixer, SoundOffIsDigitalSilenceAndPauseHoldsEveryVoiceWhereItIs) {
    AudioMixer m(kMixRate);
    const auto s = m.AddSound(Constant(200), {});
    m.Play(s, VoiceSettings{1, 1, 0.3f});
    m.SetMasterGain(0);
    EXPECT_TRUE(Mix(m, 50).Silent());
    m.SetMasterGain(1);
    m.SetPaused(true);
    // 500 frames are more than the sound's whole 200, so a voice that ran on during the pause
    // would be over before it is resumed.
    EXPECT_TRUE(Mix(m, 500).Silent());
    EXPECT_EQ(m.framesMixed(), 50u) << "paused, the stream's time stands still";
    m.SetPaused(false);
    EXPECT_GT(Mix(m, 100).Peak(0), 0.1f) << "the voice waited through the pause";
    // 50 frames at zero gain, 100 after the pause and these 60 make 210, just past the sound's
    // 200. Zero gain therefore uses up a sound while a pause does not.
    Mix(m, 60);
    EXPECT_EQ(m.voicesOf(s), 0) << "and ended 200 frames after it began, the pause not counted";
}

TEST(Mixer, BusesScaleTheirOwnSoundsOnly) {
    AudioMixer m(kMixRate);
    const auto effect = m.AddSound(Constant(kMixRate), {});
    const auto music = m.AddSound(Constant(kMixRate), SoundSettings{AudioBus::Music, true, 0});
    // The effect goes hard left and the music hard right, so each channel carries one bus alone.
    m.Play(effect, VoiceSettings{1, 1, -1});
    m.Play(music, VoiceSettings{1, 1, 1});
    m.SetBusGain(AudioBus::Music, 0);
    const Mixed out = Mix(m, 32);
    EXPECT_NEAR(out.Peak(0), 0.5f, 1e-4f);
    EXPECT_EQ(out.Peak(1), 0.0f);
}

TEST(Mixer, AVoiceStartsOnItsFrameOfTheStream) {
    AudioMixer m(kMixRate);
    const auto s = m.AddSound(Constant(kMixRate), {});
    Mix(m, 100);
    m.Play(s, VoiceSettings{1, 1, 0}, 130);  // 30 frames into the next buffer
    const Mixed out = Mix(m, 100);
    // Checked both ways: frames 0 to 29 must be exactly zero and frame 30 onward must sound, so a
    // start one frame early or late fails.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out.stereo[2 * static_cast<size_t>(i)] != 0, i >= 30) << "frame " << i;
    m.Play(s, VoiceSettings{1, 1, 0}, 5);  // a frame already mixed: at once
    // The first voice still plays at 0.5 * 0.707 = 0.354 a side. Only with the second one added,
    // 0.707 in all, does the very first frame pass 0.6.
    EXPECT_GT(Mix(m, 1).Peak(0), 0.6f);
}

TEST(Mixer, GainChangesGlideOverABufferInsteadOfJumping) {
    AudioMixer m(kMixRate);
    const auto s = m.AddSound(Constant(kMixRate, 1), SoundSettings{AudioBus::Effects, true, 0});
    const auto v = m.Play(s, VoiceSettings{0, 1, 0});
    // Puts the voice in play at gain 0, so that the change that follows has a level to glide from.
    Mix(m, 10);
    m.Set(v, VoiceSettings{1, 1, 0});
    const Mixed out = Mix(m, 100);
    float largestStep = 0;
    for (size_t i = 2; i < out.stereo.size(); i += 2) largestStep = std::max(largestStep, std::abs(out.stereo[i] - out.stereo[i - 2]));
    // Index 198 is the left sample of the last of 100 frames, where the glide must have arrived at
    // the centre level of 0.707. Spread over the buffer that is about 0.007 a frame, under the
    // 0.01 allowed below; a jump would be one step of 0.707.
    EXPECT_NEAR(out.stereo[198], std::sqrt(0.5f), 1e-3f);
    EXPECT_LT(largestStep, 0.01f);
}

TEST(Mixer, MixingThirtyTwoVoicesWithCommandsWaitingAllocatesNothing) {
    AudioMixer m(48000);
    const auto s = m.AddSound(Constant(48000), {});
    const auto loop = m.AddSound(Constant(4800), SoundSettings{AudioBus::Music, true, 0});
    std::vector<AudioMixer::VoiceId> voices;
    // More plays than there are voices, and no mix yet: the plays, sets and the stop all wait
    // until the first counted Mix, so carrying them out is measured too.
    for (int i = 0; i < 40; ++i) voices.push_back(m.Play(i % 2 ? s : loop, VoiceSettings{0.1f, 1.1f, 0.2f}));
    for (AudioMixer::VoiceId v : voices) m.Set(v, VoiceSettings{0.2f, 0.9f, -0.5f});
    m.Stop(voices[3]);
    // Made before the counter, as its own allocation would otherwise be counted.
    std::vector<float> out(2 * 1024);
    uint64_t allocations = 0;
    {
        measure::AllocationCounter counter;
        // 20480 frames at a speed of 0.9 use up about 18432 of the short sound's 48000, so no
        // voice ends by itself before the count of voices below.
        for (int buffer = 0; buffer < 20; ++buffer) m.Mix(out.data(), 1024);
        // Read inside the block and checked after it, so that whatever the test macros allocate
        // stays out of the count.
        allocations = counter.count();
    }
    EXPECT_GE(m.activeVoices(), AudioMixer::kVoices - 1) << "every voice but the stopped one";
    EXPECT_EQ(allocations, 0u);
    {
        // The counter itself counts: a vector made while it lives is seen.
        measure::AllocationCounter counter;
        std::vector<int> made(3);
        // Without this a counter that never counted would let the zero above pass.
        EXPECT_EQ(counter.count(), 1u);
    }
}

TEST(Mixer, ASoundMadeAgainIsHeardFromTheNextMixWithoutTheMixAllocatingOrFreeing) {
    AudioMixer m(kMixRate);
    const auto s = m.AddSound(Constant(kMixRate, 0.5f), SoundSettings{AudioBus::Effects, true, 0});
    const auto other = m.AddSound(Constant(kMixRate, 0.3f), {});
    m.Play(s, VoiceSettings{1, 1, -1});
    m.Play(other, VoiceSettings{1, 1, 1});
    EXPECT_NEAR(Mix(m, 64).Peak(0), 0.5f, 1e-4f);
    // The new samples are allocated here, outside the counted block; the mix that follows only has
    // to take them over.
    ASSERT_TRUE(m.ReplaceSound(s, Constant(kMixRate, 0.25f), SoundSettings{AudioBus::Effects, true, 0}));
    Mixed after{std::vector<float>(2 * 64)};
    uint64_t allocations = 0;
    {
        measure::AllocationCounter counter;
        m.Mix(after.stereo.data(), 64);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u) << "the stream trades buffers, it makes none";
    EXPECT_NEAR(after.Peak(0), 0.25f, 1e-4f) << "the playing voice goes on with the new sound";
    EXPECT_NEAR(after.Peak(1), 0.3f, 1e-4f) << "another sound is left as it was";
    EXPECT_EQ(m.samples(s).size(), static_cast<size_t>(kMixRate));

    // Made shorter than where its voice has got to, a sound ends that voice; a new one plays it.
    ASSERT_TRUE(m.ReplaceSound(s, Constant(10, 0.75f), {}));
    Mix(m, 64);
    EXPECT_EQ(m.voicesOf(s), 0);
    m.Play(s, VoiceSettings{1, 1, -1});
    EXPECT_NEAR(Mix(m, 64).Peak(0), 0.75f, 1e-4f);
    // Only two sounds were added, so 7 is an id the mixer never gave out.
    EXPECT_FALSE(m.ReplaceSound(7, Constant(10), {})) << "no such sound";
}

TEST(Mixer, AFullCommandRingDropsCommandsInsteadOfOverwriting) {
    AudioMixer m(kMixRate);
    const auto s = m.AddSound(Constant(10), {});
    int accepted = 0;
    // Nothing is mixed in between, so the ring only fills. Play gives 0 when it has no room, and
    // the sum counts the ids that are not 0.
    for (int i = 0; i < 5000; ++i) accepted += m.Play(s, {}) != 0;
    EXPECT_LT(accepted, 5000);
    // Each refused play must add exactly one to the drop count, with none lost unseen.
    EXPECT_EQ(m.droppedCommands(), static_cast<uint64_t>(5000 - accepted));
    Mix(m, 10);
    EXPECT_NE(m.Play(s, {}), 0u) << "room again once mixed";
}

}  // namespace
}  // namespace sk
