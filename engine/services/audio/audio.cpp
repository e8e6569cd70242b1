/*
 * Connects a world's sound effects to the mixer and, when one opens, to a device that pulls
 * samples from it. Construction synthesizes each effect and stores its mixer id on the effect;
 * play calls then check that id, work out a voice's gain, pan and start frame, and queue a
 * command. The sound, music, menu and focus switches are kept as flags from which the mixer's
 * levels are set afresh. In a silent game there is no mixer and the play calls return early. In
 * lock-step, EndFrame ties the stream and the game to each other.
 */
#include "engine/services/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/asset_store.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/services/audio/audio_device.h"
#include "engine/services/audio/audio_settings.h"
#include "engine/services/audio/sound_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace sk {

namespace {
// In lock-step the stream stays this far behind the game, so a sound asked for in a fixed step
// (whose time trails the frame's) still starts in the future of the stream; and the game waits
// when it gets further ahead than the second, so few voices wait to start.
constexpr double kLockstepLag = 0.05;
// At 48000 Hz the lag is 2400 frames and the lead 5760. The lead has to exceed the lag by about a
// device buffer, because the callback mixes whole buffers and can halt almost one buffer short of
// the held frame; otherwise the wait in EndFrame would run to its time limit.
constexpr double kLockstepLead = 0.12;
}  // namespace

// A second call returns the system already there and ignores its options.
Audio& Audio::Install(World& world, const AudioOptions& options) {
    if (Audio* a = Find(world)) return *a;
    std::unique_ptr<AudioDevice> device;
    if (options.muted) {
        log::Info("audio: muted (--mute); no sound device opened");
    } else {
        std::string error;
        device = AudioDevice::Open(options.lockstep, &error);
        if (!device) log::Warning("audio: no sound device ({}); the game plays silent", error.empty() ? "none found" : error);
    }
    // A rate of 0 makes the constructor stop before it creates a mixer.
    const int rate = device ? device->sampleRate() : 0;
    Audio* audio = world.AddSystem(std::make_unique<Audio>(world, std::move(device), rate, options.lockstep));
    return *audio;
}

Audio& Audio::InstallWithoutDevice(World& world, int sampleRate) {
    if (Audio* a = Find(world)) return *a;
    return *world.AddSystem(std::make_unique<Audio>(world, nullptr, sampleRate, false));
}

// Sounds are added before the device starts, since the mixer's set of sounds must not grow under
// the audio thread. lockstep_ holds only when there is a device, so EndFrame can use device_
// without testing it.
Audio::Audio(World& world, std::unique_ptr<AudioDevice> device, int sampleRate, bool lockstep)
    : world_(world), device_(std::move(device)), lockstep_(lockstep && device_) {
    for (AudioSettings* s : world.assets().FindAll<AudioSettings>()) {
        settings_ = s;
        break;
    }
    if (sampleRate <= 0) return;  // silent: nothing is made
    mixer_ = std::make_unique<AudioMixer>(sampleRate);
    makeSounds();
    applyGains();
    if (settings_ && settings_->music && settings_->music->soundId() >= 0)
        music_ = mixer_->Play(settings_->music->soundId(), VoiceSettings{});
    if (UiSystem* ui = UiSystem::Find(world))
        clicks_ = ui->buttonClicked.Add([this](const Button& b) {
            if (!settings_) return;
            if (SoundEffect* e = (b.cancel ? settings_->uiBack : settings_->uiClick).get()) Play(*e);
        });
    if (device_) {
        // Taken before the device starts: startFrame measures from here, so the stream's frame 0
        // stands for this moment of game time.
        origin_ = world.clock().time;
        device_->Start(mixer_.get());
        log::Info("audio: {} driver, {} Hz, {} frames a buffer{}", device_->driver(), device_->sampleRate(),
                  device_->bufferFrames(), lockstep_ ? ", in step with game time" : "");
    }
}

Audio::~Audio() { Close(); }

// The destructor runs this again after an explicit call, which changes nothing. With lockstep_
// cleared, startFrame and EndFrame no longer reach for the mixer or the device.
void Audio::Close() {
    device_.reset();  // the audio thread stops before the mixer goes
    mixer_.reset();
    lockstep_ = false;
    clicks_ = Connection();
}

void Audio::makeSounds() {
    const auto began = std::chrono::steady_clock::now();
    size_t made = 0;
    for (SoundEffect* e : world_.assets().FindAll<SoundEffect>()) {
        e->setSoundId(mixer_->AddSound(Synthesize(e->spec(), mixer_->sampleRate()), e->playback()));
        ++made;
    }
    synthesisMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    log::Info("audio: {} sounds made in {:.1f} ms", made, synthesisMs_);
}

// Works out the levels from flags and settings each time, so the setters can come in any order.
// Sound off zeroes the master and with it the music; music off zeroes only its bus. Menu and focus
// pause independently, so closing the menu in an unfocused window keeps the mix held.
void Audio::applyGains() {
    if (!mixer_) return;
    const float master = settings_ ? settings_->masterGain : 1;
    mixer_->SetMasterGain(soundOn_ ? master : 0);
    mixer_->SetBusGain(AudioBus::Effects, settings_ ? settings_->effectsGain : 1);
    mixer_->SetBusGain(AudioBus::Music, musicOn_ ? (settings_ ? settings_->musicGain : 1) : 0);
    mixer_->SetPaused(menuPaused_ || !focused_);
}

void Audio::SetSoundOn(bool on) {
    soundOn_ = on;
    applyGains();
}
void Audio::SetMusicOn(bool on) {
    musicOn_ = on;
    applyGains();
}
void Audio::SetPaused(bool paused) {
    menuPaused_ = paused;
    applyGains();
}
void Audio::SetFocused(bool focused) {
    focused_ = focused;
    applyGains();
}

void Audio::SoundChanged(const SoundEffect& effect) {
    if (!mixer_ || effect.soundId() < 0) return;
    if (mixer_->ReplaceSound(effect.soundId(), Synthesize(effect.spec(), mixer_->sampleRate()), effect.playback()))
        log::Info("audio: {} made again", effect.name());
    else
        log::Warning("audio: {} changed but the mixer had no room to take it; it sounds as before", effect.name());
}

// Game time as a frame of the stream; outside lock-step it is 0, which means at once. With origin_
// at 2.0 s and the clock at 2.5 s, a 48000 Hz stream gives frame 24000.
uint64_t Audio::startFrame() const {
    if (!lockstep_) return 0;
    const double t = std::max(0.0, world_.clock().time - origin_);
    return static_cast<uint64_t>(std::llround(t * mixer_->sampleRate()));
}

void Audio::logPlay(const SoundEffect& effect, const char* where) {
    log::Debug("sound {} at {:.3f} s{}", effect.name(), world_.clock().time, where);
}

void Audio::Play(const SoundEffect& effect, float gain, float pitch) {
    if (!mixer_ || effect.soundId() < 0) return;
    mixer_->Play(effect.soundId(), VoiceSettings{gain, pitch, 0}, startFrame());
    logPlay(effect, "");
}

VoiceSettings Audio::Placed(const Vector3& position, bool own, float gain, float pitch) const {
    VoiceSettings v{gain, pitch, 0};
    if (!own && settings_) v.gain *= settings_->othersGain;
    if (const Camera* camera = Camera::main()) {
        const Vector3 seen = camera->WorldToViewportPoint(position);
        const float width = settings_ ? settings_->panWidth : 0.75f;
        // Viewport x from 0 to 1 becomes -1 to 1. The clamp comes before the width, so a source
        // off screen pans no further than the width. With width 0.75, an x of 0.75 pans to 0.375.
        v.pan = std::clamp(seen.x * 2 - 1, -1.0f, 1.0f) * width;
        const float rolloff = settings_ ? settings_->rolloffDistance : 30;
        const float distance = glm::length(position - camera->transform()->position());
        // Full level up to the rolloff distance, then falling with its inverse: a rolloff of 30 at
        // distance 60 halves the gain. A rolloff of 0 or less turns the fading off.
        if (rolloff > 0 && distance > rolloff) v.gain *= rolloff / distance;
    }
    return v;
}

void Audio::PlayAt(const SoundEffect& effect, const Vector3& position, bool own, float gain, float pitch) {
    if (!mixer_ || effect.soundId() < 0) return;
    mixer_->Play(effect.soundId(), Placed(position, own, gain, pitch), startFrame());
    logPlay(effect, own ? " (own)" : "");
}

bool Audio::IsOwn(const Transform& source) const {
    // The conditional yields a temporary string in both cases, and the reference keeps it alive to
    // the end of the function. With an empty tag no source counts as the player's own.
    const std::string& tag = settings_ ? settings_->ownTag : std::string();
    return !tag.empty() && const_cast<Transform&>(source).root()->gameObject()->CompareTag(tag);
}

void Audio::PlayFrom(const SoundEffect& effect, const Transform& source, float gain, float pitch) {
    PlayAt(effect, const_cast<Transform&>(source).position(), IsOwn(source), gain, pitch);
}

// Also 0 when the mixer's ring is full. MoveLoop and StopLoop ignore 0, so the result can be
// passed on unchecked.
AudioMixer::VoiceId Audio::StartLoop(const SoundEffect& effect, const Vector3& position, bool own, float gain,
                                     float pitch) {
    if (!mixer_ || effect.soundId() < 0) return 0;
    return mixer_->Play(effect.soundId(), Placed(position, own, gain, pitch), startFrame());
}

// Replaces the voice's whole settings, so gain and pitch must be given again with each move.
void Audio::MoveLoop(AudioMixer::VoiceId voice, const Vector3& position, bool own, float gain, float pitch) {
    if (mixer_ && voice) mixer_->Set(voice, Placed(position, own, gain, pitch));
}

void Audio::StopLoop(AudioMixer::VoiceId voice) {
    if (mixer_ && voice) mixer_->Stop(voice);
}

void Audio::EndFrame() {
    if (!lockstep_ || !mixer_) return;
    const uint64_t now = startFrame();
    const auto lag = static_cast<uint64_t>(kLockstepLag * mixer_->sampleRate());
    // The hold moves forward before the wait below, or the stream could not catch up. At 48000 Hz
    // with now at 48000, the stream may mix up to 45600 and the game waits until 42240 frames are
    // mixed.
    device_->HoldAt(now > lag ? now - lag : 0);
    // Far ahead of the stream, the game waits for it (a few seconds at most, should the device
    // have stopped taking samples).
    const auto lead = static_cast<uint64_t>(kLockstepLead * mixer_->sampleRate());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (now > mixer_->framesMixed() + lead && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
}

}  // namespace sk
