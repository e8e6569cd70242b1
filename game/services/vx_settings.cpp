/*
 * Opens and closes the settings panel and carries the vibration choice between the preferences,
 * the haptics system and the component's own flag. The stored value is read at startup and handed
 * to haptics; a later press flips the flag, applies it and stores it, so the next start finds it.
 */
#include "game/services/vx_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "game/core/brisko_prefs.h"
#include "game/services/toggle_controller.h"

namespace game {

SK_REFLECT(Settings) { SK_FIELDS(button, panel, isActive); }

SK_REFLECT(VXSettings) {
    SK_FIELDS(settingsMenu, vibrationToggle, privacyPolicyAddress);
    SK_METHODS(SWITCH_ACTIVITY, SwitchVibration, SwitchSound, ShowPrivacy);
}

void Settings::SwitchActivity() {
    // isActive has to match the panel's real state beforehand, or the first press would set the
    // panel to the state it already has.
    isActive = !isActive;
    if (panel) panel->SetActive(isActive);
    if (button) button->SetActive(!isActive);
    sk::log::Info("SETTINGS PANEL activity is {}", isActive ? "True" : "False");
}

void VXSettings::Awake() {
    // The switch shows the stored state from its own start, whichever starts first.
    if (vibrationToggle) vibrationToggle->isOn = BriskoPrefs::GetBool(kVibrationKey);
}

void VXSettings::Start() {
    vibrationActive_ = BriskoPrefs::GetBool(kVibrationKey);
    sk::Haptics::Of(world()).SetHapticsActive(vibrationActive_);
    if (vibrationToggle) vibrationToggle->isOn = vibrationActive_;
}

void VXSettings::SWITCH_ACTIVITY() { settingsMenu.SwitchActivity(); }

void VXSettings::SwitchVibration() {
    // The component's own flag is flipped here, not the switch's isOn, which changes when its
    // slide ends.
    vibrationActive_ = !vibrationActive_;
    sk::Haptics::Of(world()).SetHapticsActive(vibrationActive_);
    BriskoPrefs::SetBool(kVibrationKey, vibrationActive_);
    sk::log::Info("SWITCHING VIBRATION");
}

void VXSettings::SwitchSound() { sk::log::Info("SWITCHING SOUND"); }

void VXSettings::ShowPrivacy() { sk::Browser::Of(world()).OpenURL(privacyPolicyAddress); }

}  // namespace game
