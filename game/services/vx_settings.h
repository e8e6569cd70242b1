#pragma once
// The settings panel: opens and closes over the game, holds the vibration switch (kept in the
// preferences under "vibration", switching haptics for the whole game), the sound switch (kept
// under "soundOff", switching every sound of the game), the music switch (kept under "musicOff",
// switching the music alone), and the privacy policy link.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"

namespace sk {
class GameObject;
}

namespace game {

class ToggleController;

struct Settings {
    SK_RECORD(Settings)
    sk::Ref<sk::GameObject> button;
    sk::Ref<sk::GameObject> panel;
    bool isActive = false;

    void SwitchActivity();
};

class VXSettings : public sk::Component {
    SK_OBJECT(VXSettings, sk::Component)
public:
    Settings settingsMenu;
    sk::Ref<ToggleController> vibrationToggle;
    sk::Ref<ToggleController> soundToggle;
    sk::Ref<ToggleController> musicToggle;
    std::string privacyPolicyAddress = "https://skyknock.example/privacy";

    bool vibrationActive() const { return vibrationActive_; }
    bool soundActive() const { return soundActive_; }
    bool musicActive() const { return musicActive_; }
    bool isOpen() const { return settingsMenu.isActive; }

    void SWITCH_ACTIVITY();
    void SwitchVibration();
    void SwitchSound();
    void SwitchMusic();
    void ShowPrivacy();

    void Awake() override;
    void Start() override;

private:
    bool vibrationActive_ = false;
    bool soundActive_ = true;
    bool musicActive_ = true;
};

inline constexpr const char* kVibrationKey = "vibration";
// Sound is on until the player switches it off, so the key says "off": a missing key reads as on.
inline constexpr const char* kSoundOffKey = "soundOff";
// Music too: on until switched off. Sound off silences the music with everything else.
inline constexpr const char* kMusicOffKey = "musicOff";

}  // namespace game
