/*
 * Splits a designer's SoundEffect into what the synthesizer and the mixer each need, and forwards
 * play requests to the running Audio. spec() carries what shapes the samples, playback() what
 * governs their playing; loop belongs to both. With no current Audio, requests and change notices
 * do nothing.
 */
#include "engine/services/audio/sound_effect.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/audio/audio.h"

namespace sk {

SK_REFLECT(SoundEffect) {
    SK_FIELDS(layers, gain, seed, bus, limit, loop, loopLength, crossfade);
    SK_METHODS(Play, PlayAt, PlayFrom);
}

SynthSpec SoundEffect::spec() const {
    SynthSpec s;
    s.layers = layers;
    s.gain = gain;
    // A negative seed wraps around: -1 becomes 4294967295.
    s.seed = static_cast<uint32_t>(seed);
    s.loop = loop;
    s.loopLength = loopLength;
    s.crossfade = crossfade;
    return s;
}

SoundSettings SoundEffect::playback() const { return SoundSettings{bus, loop, limit}; }

namespace {
Audio* currentAudio() { return Audio::Current(); }
}  // namespace

void SoundEffect::OnEnable() {
    if (Audio* a = currentAudio()) a->SoundChanged(*this);
}

void SoundEffect::Play() {
    if (Audio* a = currentAudio()) a->Play(*this);
}

void SoundEffect::PlayAt(Vector3 position) {
    if (Audio* a = currentAudio()) a->PlayAt(*this, position, false);
}

void SoundEffect::PlayFrom(Transform* source) {
    // A null source plays nothing.
    if (Audio* a = currentAudio(); a && source) a->PlayFrom(*this, *source);
}

}  // namespace sk
