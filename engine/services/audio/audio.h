#pragma once
// The sound of a World: the device, the mixer and the game's synthesized sounds. Only runs with
// a window (or an offscreen run asked to record) install it; headless runs and the simulator
// have none, so they make no sound and synthesize nothing. With no device, or one that fails to
// open, the game plays on silent and the log says so once.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/services/audio/audio_mixer.h"

namespace sk {

class AudioDevice;
class AudioSettings;
class SoundEffect;
class Transform;

struct AudioOptions {
    // No device at all (--mute); the game is silent and says so.
    bool muted = false;
    // The stream follows game time instead of the other way round (offscreen recording).
    bool lockstep = false;
};

class Audio : public EngineSystem {
public:
    static Audio* Find(World& world) { return world.GetSystem<Audio>(); }
    // The current world's, if it has one.
    static Audio* Current() {
        World* w = World::CurrentOrNull();
        return w ? Find(*w) : nullptr;
    }
    // Opens the device and makes every SoundEffect of the world's assets.
    static Audio& Install(World& world, const AudioOptions& options);
    // A mixer at `sampleRate` with no device, mixed by whoever calls mixer()->Mix (tests, tools).
    static Audio& InstallWithoutDevice(World& world, int sampleRate);

    Audio(World& world, std::unique_ptr<AudioDevice> device, int sampleRate, bool lockstep);
    ~Audio() override;
    // Closes the device and ends the mix: silent from then on (before SDL itself goes).
    void Close();
    SystemOrder order() const override { return SystemOrder::Services; }
    void EndFrame() override;

    // Null when the game is silent (no device).
    AudioMixer* mixer() { return mixer_.get(); }
    const AudioDevice* device() const { return device_.get(); }
    double synthesisMilliseconds() const { return synthesisMs_; }

    // A screen's sound: centred, at its own level.
    void Play(const SoundEffect& effect, float gain = 1, float pitch = 1);
    // A sound in the arena: panned and faded by where it is seen from the camera; quieter when
    // it is not the player's own.
    void PlayAt(const SoundEffect& effect, const Vector3& position, bool own, float gain = 1, float pitch = 1);
    void PlayFrom(const SoundEffect& effect, const Transform& source, float gain = 1, float pitch = 1);
    // True when the source belongs to the player's own fighter (its root has the settings' tag).
    bool IsOwn(const Transform& source) const;

    // A looping sound that follows its source (the jet pack); 0 in a silent game.
    AudioMixer::VoiceId StartLoop(const SoundEffect& effect, const Vector3& position, bool own, float gain, float pitch);
    void MoveLoop(AudioMixer::VoiceId voice, const Vector3& position, bool own, float gain, float pitch);
    void StopLoop(AudioMixer::VoiceId voice);

    // The settings' levels changed (a content reload): the mix takes them as they are now.
    void SettingsChanged() { applyGains(); }
    // A sound's description changed (a content reload): it is made again and heard from the
    // next mix on, in place of the old one.
    void SoundChanged(const SoundEffect& effect);

    // The settings' Sound switch: off is silence.
    void SetSoundOn(bool on);
    bool soundOn() const { return soundOn_; }
    void SetMusicOn(bool on);
    bool musicOn() const { return musicOn_; }
    // A menu that stops the game, and a window that lost the focus: both hold every sound.
    void SetPaused(bool paused);
    bool paused() const { return menuPaused_; }
    void SetFocused(bool focused);

    // Where a placed sound lands: its voice's gain and pan (pitch as given).
    VoiceSettings Placed(const Vector3& position, bool own, float gain, float pitch) const;

private:
    void makeSounds();
    void applyGains();
    uint64_t startFrame() const;
    void logPlay(const SoundEffect& effect, const char* where);

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;
    AudioSettings* settings_ = nullptr;
    bool lockstep_ = false;
    double origin_ = 0;  // game time at the stream's first frame
    double synthesisMs_ = 0;
    bool soundOn_ = true, musicOn_ = true, menuPaused_ = false, focused_ = true;
    AudioMixer::VoiceId music_ = 0;
    Connection clicks_;
};

}  // namespace sk
