#pragma once
// The game's own mixer: a fixed set of voices playing mono sounds into a stereo stream, each
// with its gain, pitch and pan, through an effects and a music bus and a master gain. The game
// thread sends commands through a fixed ring; the audio thread mixes, and neither allocates
// nor locks while it does.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sk {

enum class AudioBus : uint8_t { Effects, Music };

struct SoundSettings {
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    int limit = 0;  // most voices of this sound at once (the oldest gives way); 0: no limit
};

struct VoiceSettings {
    float gain = 1;
    float pitch = 1;  // playback speed
    float pan = 0;    // -1 left .. 1 right
};

class AudioMixer {
public:
    static constexpr int kVoices = 32;
    using SoundId = int32_t;
    using VoiceId = uint32_t;  // 0: none

    explicit AudioMixer(int sampleRate);

    int sampleRate() const { return sampleRate_; }

    // Game thread, before the stream runs: the set of sounds is fixed while it does.
    SoundId AddSound(std::vector<float> samples, SoundSettings settings);
    size_t soundCount() const { return sounds_.size(); }
    // With the stream stopped (or on the audio thread).
    const std::vector<float>& samples(SoundId id) const { return sounds_[static_cast<size_t>(id)].samples; }
    // Game thread, the stream running or not: a sound made again (its designer changed it) takes
    // the place of the old one from the next mix on; voices playing it go on from where they
    // are. The stream swaps it in through the command ring, and the old samples are freed here,
    // on the game thread, once the stream has let go of them. False when the id is unknown or
    // the ring is full.
    bool ReplaceSound(SoundId id, std::vector<float> samples, SoundSettings settings);

    // Game thread. `startFrame` places the start on the stream's own count of frames (a
    // frame already mixed, or 0, starts at once). False when the command ring is full.
    VoiceId Play(SoundId sound, const VoiceSettings& settings, uint64_t startFrame = 0);
    void Set(VoiceId voice, const VoiceSettings& settings);
    void Stop(VoiceId voice);
    void SetBusGain(AudioBus bus, float gain);
    void SetMasterGain(float gain);
    // Paused: the stream is silent and every voice waits where it is.
    void SetPaused(bool paused);
    float masterGain() const { return master_.load(std::memory_order_relaxed); }
    bool paused() const { return paused_.load(std::memory_order_relaxed); }

    // Audio thread: `frames` stereo frames, interleaved left and right, each within [-1, 1].
    void Mix(float* stereo, int frames);

    // Frames mixed so far, and voices sounding after the last mix (both readable anywhere).
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    // Voices of one sound sounding after the last mix (audio thread, or with the stream stopped).
    int voicesOf(SoundId sound) const;
    // Commands the ring had no room for.
    uint64_t droppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct Sound {
        std::vector<float> samples;
        SoundSettings settings;
    };
    enum class Op : uint8_t { Play, Set, Stop, Replace };
    struct Command {
        Op op = Op::Play;
        VoiceId voice = 0;
        SoundId sound = -1;
        VoiceSettings settings;
        uint64_t startFrame = 0;
        Sound* replacement = nullptr;  // Replace: swapped with the sound, so it holds the old one after
    };
    struct Voice {
        VoiceId id = 0;  // 0: free
        SoundId sound = -1;
        double position = 0;
        uint64_t delay = 0;  // frames before it starts
        uint64_t age = 0;    // order of starting: the oldest has the least
        VoiceSettings target;
        float left = 0, right = 0;  // gains now, ramped towards the target's over a buffer
        bool stopping = false;
    };

    bool push(const Command& c);
    void apply(const Command& c);
    void start(const Command& c);
    Voice* find(VoiceId id);
    Voice* slotFor(SoundId sound);
    void mixVoice(Voice& v, float* stereo, int frames, float busGain);

    const int sampleRate_;
    std::vector<Sound> sounds_;
    std::array<Voice, kVoices> voices_{};

    static constexpr uint32_t kRing = 1024;
    std::array<Command, kRing> ring_{};
    std::atomic<uint32_t> head_{0}, tail_{0};
    std::atomic<uint64_t> dropped_{0};
    uint32_t nextVoice_ = 0;  // game thread
    // Game thread: replacements sent, each with the ring position of its command; freed once
    // the stream has read past it (it then holds the sound it replaced).
    std::vector<std::pair<uint32_t, std::unique_ptr<Sound>>> replaced_;

    std::atomic<float> master_{1};
    std::array<std::atomic<float>, 2> bus_{};
    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> framesMixed_{0};
    std::atomic<int> activeVoices_{0};
    uint64_t starts_ = 0;  // audio thread
};

// Equal-power pan: the left and right gains of a pan from -1 to 1.
void PanGains(float pan, float& left, float& right);

}  // namespace sk
