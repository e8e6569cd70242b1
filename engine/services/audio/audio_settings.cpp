/*
 * Passes the designers' mix on to the running Audio: enabling the asset makes it take the settings
 * again, and the two response targets switch its pause. With no current Audio nothing happens.
 */
#include "engine/services/audio/audio_settings.h"

#include "engine/core/type_builder.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"

namespace sk {

SK_REFLECT(AudioSettings) {
    SK_FIELDS(masterGain, effectsGain, musicGain, othersGain, ownTag, panWidth, rolloffDistance, music, uiClick, uiBack);
    SK_METHODS(Pause, Resume);
}

void AudioSettings::OnEnable() {
    if (Audio* a = Audio::Current()) a->SettingsChanged();
}

void AudioSettings::Pause() {
    if (Audio* a = Audio::Current()) a->SetPaused(true);
}

void AudioSettings::Resume() {
    if (Audio* a = Audio::Current()) a->SetPaused(false);
}

}  // namespace sk
