#pragma once
// The mix as designers set it: levels, how placed sounds spread and fade, which fighter's
// sounds are the player's own, the music and the buttons' sounds. Pause and Resume are response
// targets for menus that stop the game.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/ref.h"

namespace sk {

class SoundEffect;

class AudioSettings : public Asset {
    SK_OBJECT(AudioSettings, Asset)
public:
    float masterGain = 0.8f;
    float effectsGain = 1;
    float musicGain = 0.3f;
    // Placed sounds of every source but the player's own fighter play this much quieter.
    float othersGain = 0.55f;
    std::string ownTag = "Player";  // the tag of the player's fighter's root
    float panWidth = 0.75f;         // pan at the screen's edge
    float rolloffDistance = 30;     // metres from the camera beyond which placed sounds fade
    Ref<SoundEffect> music;
    Ref<SoundEffect> uiClick;
    Ref<SoundEffect> uiBack;  // a panel's way back (a cancel button)

    void Pause();
    void Resume();
    // Enabled again by a content reload: the running mix takes the new levels at once.
    void OnEnable() override;
};

}  // namespace sk
