/*
 * Links the settings panel to the stored preferences, the haptics service and the audio. Awake
 * hands the stored states to the switches, Start applies them to the services, and each Switch
 * method flips its own flag, applies it and stores it at once. Sound and music are stored
 * inverted, as "off" keys, and are turned round at every read and write.
 */
#include "game/services/vx_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/audio/audio.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "game/core/brisko_prefs.h"
#include "game/services/toggle_controller.h"

namespace game {

SK_REFLECT(Settings) { SK_FIELDS(button, panel, isActive); }

SK_REFLECT(VXSettings) {
    SK_FIELDS(settingsMenu, vibrationToggle, soundToggle, musicToggle, privacyPolicyAddress);
    SK_METHODS(SWITCH_ACTIVITY, SwitchVibration, SwitchSound, SwitchMusic, ShowPrivacy);
}

void Settings::SwitchActivity() {
    isActive = !isActive;
    if (panel) panel->SetActive(isActive);
    // The opening button and the panel are shown in turn, never both.
    if (button) button->SetActive(!isActive);
    sk::log::Info("SETTINGS PANEL activity is {}", isActive ? "True" : "False");
}

void VXSettings::Awake() {
    // The switch shows the stored state from its own start, whichever starts first.
    if (vibrationToggle) vibrationToggle->isOn = BriskoPrefs::GetBool(kVibrationKey);
    if (soundToggle) soundToggle->isOn = !BriskoPrefs::GetBool(kSoundOffKey);
    if (musicToggle) musicToggle->isOn = !BriskoPrefs::GetBool(kMusicOffKey);
}

void VXSettings::Start() {
    // A missing key reads as false, so vibration starts switched off, while sound and music start
    // on.
    vibrationActive_ = BriskoPrefs::GetBool(kVibrationKey);
    sk::Haptics::Of(world()).SetHapticsActive(vibrationActive_);
    if (vibrationToggle) vibrationToggle->isOn = vibrationActive_;
    soundActive_ = !BriskoPrefs::GetBool(kSoundOffKey);
    if (sk::Audio* audio = sk::Audio::Find(world())) audio->SetSoundOn(soundActive_);
    if (soundToggle) soundToggle->isOn = soundActive_;
    musicActive_ = !BriskoPrefs::GetBool(kMusicOffKey);
    if (sk::Audio* audio = sk::Audio::Find(world())) audio->SetMusicOn(musicActive_);
    if (musicToggle) musicToggle->isOn = musicActive_;
}

void VXSettings::SWITCH_ACTIVITY() { settingsMenu.SwitchActivity(); }

// Flips the flag held here and does not look at the switch, whose isOn changes by itself when its
// slide ends; a press has to reach both to keep them in step.
void VXSettings::SwitchVibration() {
    vibrationActive_ = !vibrationActive_;
    sk::Haptics::Of(world()).SetHapticsActive(vibrationActive_);
    BriskoPrefs::SetBool(kVibrationKey, vibrationActive_);
    sk::log::Info("SWITCHING VIBRATION");
}

void VXSettings::SwitchSound() {
    soundActive_ = !soundActive_;
    if (sk::Audio* audio = sk::Audio::Find(world())) audio->SetSoundOn(soundActive_);
    // Switching sound off stores true, which the next Start reads back as !true, sound off. The
    // choice is stored even when no Audio is found.
    BriskoPrefs::SetBool(kSoundOffKey, !soundActive_);
    sk::log::Info("SWITCHING SOUND");
}

void VXSettings::SwitchMusic() {
    musicActive_ = !musicActive_;
    if (sk::Audio* audio = sk::Audio::Find(world())) audio->SetMusicOn(musicActive_);
    BriskoPrefs::SetBool(kMusicOffKey, !musicActive_);
    sk::log::Info("SWITCHING MUSIC");
}

void VXSettings::ShowPrivacy() { sk::Browser::Of(world()).OpenURL(privacyPolicyAddress); }

}  // namespace game
