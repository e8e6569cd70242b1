#include "engine/services/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/services/audio/audio_mixer.h"

namespace sk {

std::unique_ptr<AudioDevice> AudioDevice::Open(bool lockstep, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->lockstep_ = lockstep;
    if (lockstep) device->heldAt_.store(0, std::memory_order_relaxed);
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: short enough for a shot to land with its flash
    want.callback = &AudioDevice::Fill;
    want.userdata = device.get();
    // The device's own rate and buffer; SDL converts the format and channels if it must.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device->id_ == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->sampleRate_ = have.freq;
    device->bufferFrames_ = have.samples;
    if (const char* d = SDL_GetCurrentAudioDriver()) device->driver_ = d;
    // A paused device plays silence of SDL's own; a recording must start with the game's.
    if (lockstep) SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (id_ == 0) return;
    closing_.store(true, std::memory_order_release);  // a callback held in lock-step lets go
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Start(AudioMixer* mixer) {
    mixer_.store(mixer, std::memory_order_release);
    // In lock-step the stream already runs, its callback waiting for this mixer (and holding
    // SDL's device lock while it waits).
    if (!lockstep_) SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::Fill(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    AudioMixer* mixer = self->mixer_.load(std::memory_order_acquire);
    while (!mixer && self->lockstep_ && !self->closing_.load(std::memory_order_acquire)) {
        SDL_Delay(1);
        mixer = self->mixer_.load(std::memory_order_acquire);
    }
    // Closing, the stream ends in silence: the game's time has run out.
    if (!mixer || (self->lockstep_ && self->closing_.load(std::memory_order_acquire))) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    while (mixer->framesMixed() + static_cast<uint64_t>(frames) > self->heldAt_.load(std::memory_order_acquire) &&
           !self->closing_.load(std::memory_order_acquire))
        SDL_Delay(1);
    // SDL hands a float stereo buffer: the format asked for, which it converts from if it must.
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace sk
