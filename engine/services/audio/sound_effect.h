#pragma once
// One of the game's sounds as designers describe it: the synthesizer's layers and how the mixer
// plays it (bus, loop, how many at once). Made when the game opens its sound device, and again
// when a content reload changes it; response lists play it with Play (a screen's sound), PlayAt
// (a point in the arena) or PlayFrom (a source in the arena, at full level when it belongs to
// the player's own fighter).
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/services/audio/audio_mixer.h"
#include "engine/services/audio/sound_synth.h"

namespace sk {

class Transform;

class SoundEffect : public Asset {
    SK_OBJECT(SoundEffect, Asset)
public:
    std::vector<SynthLayer> layers;
    float gain = 1;
    int32_t seed = 1;
    AudioBus bus = AudioBus::Effects;
    int32_t limit = 4;  // most playing at once; a new one stops the oldest (0: no limit)
    bool loop = false;
    float loopLength = 1;  // seconds, loops only
    float crossfade = 0.05f;

    SynthSpec spec() const;
    SoundSettings playback() const;

    void Play();
    void PlayAt(Vector3 position);
    void PlayFrom(Transform* source);

    // Enabled again by a content reload: the running game makes the sound again.
    void OnEnable() override;

    // The mixer's sound, once made (-1 before, and in runs without sound).
    AudioMixer::SoundId soundId() const { return soundId_; }
    void setSoundId(AudioMixer::SoundId id) { soundId_ = id; }

private:
    AudioMixer::SoundId soundId_ = -1;
};

}  // namespace sk

SK_ENUM_NAMES(sk::AudioBus, {sk::AudioBus::Effects, "Effects"}, {sk::AudioBus::Music, "Music"})
