#pragma once
// The sound card, through SDL's own audio: a stereo float stream at the device's rate, filled
// by the mixer on SDL's audio thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace sk {

class AudioMixer;

class AudioDevice {
public:
    // Opens the default device, silent until Start. Null, with the reason, when there is none
    // or it cannot be opened. In lock-step (see HoldAt) the stream waits for the mixer from the
    // start, so a recording holds no silence from before the game began.
    static std::unique_ptr<AudioDevice> Open(bool lockstep, std::string* error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int sampleRate() const { return sampleRate_; }
    int bufferFrames() const { return bufferFrames_; }
    const std::string& driver() const { return driver_; }

    // The mixer fills the stream from now on; it must outlive the device.
    void Start(AudioMixer* mixer);

    // Lock-step: the stream is mixed no further than `frames`, waiting for the game when it
    // gets there. An offscreen run records its sound this way, in step with game time however
    // fast or slow the frames come.
    void HoldAt(uint64_t frames) { heldAt_.store(frames, std::memory_order_release); }

    // The callback SDL calls; public so a test can drive it as SDL does.
    static void Fill(void* device, uint8_t* stream, int bytes);

private:
    AudioDevice() = default;

    uint32_t id_ = 0;
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
    std::atomic<AudioMixer*> mixer_{nullptr};
    std::atomic<uint64_t> heldAt_{UINT64_MAX};
    std::atomic<bool> closing_{false};
    bool lockstep_ = false;
};

}  // namespace sk
