// Content checks for sounds: every setting of an effect and of the mix within the range the
// synthesizer and mixer can make sense of, so a slip of a digit is found before anyone listens.
#include <string>

#include "engine/core/asset_store.h"
#include "engine/core/content_checks.h"
#include "engine/core/world.h"
#include "engine/services/audio/audio_settings.h"
#include "engine/services/audio/sound_effect.h"

namespace sk {
namespace {

// One range check: an error naming the setting, its value and the range.
struct RangeCheck {
    // Both are held by reference, so a RangeCheck must not outlive the report and asset it was
    // made from; the checks below build one per asset on the stack.
    ContentReport& report;
    const Asset& asset;
    void operator()(const std::string& what, double value, double min, double max) const {
        // Both ends are allowed. A NaN fails both comparisons and so is reported too.
        if (value >= min && value <= max) return;
        report.Error(asset, what + " is " + std::to_string(value) + ", outside " + std::to_string(min) + " to " +
                                std::to_string(max));
    }
    // 0 means "unset" for the settings that fall back to another.
    void optional(const std::string& what, double value, double min, double max) const {
        // A frequencyEnd of 0 passes because it keeps the start frequency, while 10 is reported as
        // below 20 Hz.
        if (value != 0) (*this)(what, value, min, max);
    }
};

constexpr double kLowestHz = 20, kHighestHz = 20000;

void checkLayer(const RangeCheck& in, const SynthLayer& l, const std::string& at) {
    in(at + ".frequency", l.frequency, kLowestHz, kHighestHz);
    in.optional(at + ".frequencyEnd", l.frequencyEnd, kLowestHz, kHighestHz);
    in(at + ".duty", l.duty, 0.01, 0.99);
    in(at + ".vibratoDepth", l.vibratoDepth, 0, 24);
    in(at + ".vibratoRate", l.vibratoRate, 0, 50);
    in(at + ".attack", l.attack, 0, 10);
    in(at + ".sustain", l.sustain, 0, 60);
    in(at + ".decay", l.decay, 0, 10);
    // Each part may be 0, but a note needs some length. The sum has its own upper bound as well:
    // 10 + 60 + 10 seconds passes part by part, yet 80 is over 60.
    in(at + ".attack + sustain + decay", l.noteLength(), 0.001, 60);
    in.optional(at + ".lowPass", l.lowPass, kLowestHz, kHighestHz);
    in.optional(at + ".lowPassEnd", l.lowPassEnd, kLowestHz, kHighestHz);
    in(at + ".delay", l.delay, 0, 30);
    in(at + ".gain", l.gain, 0, 4);
    if (!l.notes.empty()) in(at + ".stepSeconds", l.stepSeconds, 0.01, 10);
    // Notes below kRest (-48) are rests and may hold any lower number. From there up a note sounds
    // and must lie within three octaves: -50 is a rest, -40 is reported.
    for (size_t i = 0; i < l.notes.size(); ++i)
        if (l.notes[i] >= SynthLayer::kRest) in(at + ".notes[" + std::to_string(i) + "]", l.notes[i], -36, 36);
}

void checkEffect(ContentReport& report, const SoundEffect& e) {
    const RangeCheck in{report, e};
    if (e.layers.empty()) report.Error(e, "sound \"" + e.name() + "\" has no layers: it would be silent");
    for (size_t i = 0; i < e.layers.size(); ++i) checkLayer(in, e.layers[i], "layers[" + std::to_string(i) + "]");
    in("gain", e.gain, 0, 4);
    in("limit", e.limit, 0, AudioMixer::kVoices);
    if (e.loop) {
        in("loopLength", e.loopLength, 0.05, 60);
        // The bound follows the loop's own length: a 1 second loop may fade over at most 0.5, so
        // at least half of it plays without the fade.
        in("crossfade", e.crossfade, 0, e.loopLength / 2);
    } else {
        // Only one-shots are measured this way, since SynthDuration gives a loop's loopLength and
        // ignores its layers. A delay of 0.5 with four notes 0.25 apart, each 0.15 long, makes 0.5
        // + 0.75 + 0.15 = 1.4 seconds.
        in("duration (the longest layer's delay and notes)", SynthDuration(e.spec()), 0.001, 30);
    }
}

void checkSettings(ContentReport& report, const AudioSettings& s) {
    const RangeCheck in{report, s};
    in("masterGain", s.masterGain, 0, 2);
    in("effectsGain", s.effectsGain, 0, 2);
    in("musicGain", s.musicGain, 0, 2);
    in("othersGain", s.othersGain, 0, 1);
    in("panWidth", s.panWidth, 0, 1);
    in("rolloffDistance", s.rolloffDistance, 0, 1000);
    // Having no music is allowed; only a sound that is set must loop on the right bus.
    if (const SoundEffect* m = s.music.get(); m && (!m->loop || m->bus != AudioBus::Music))
        report.Error(s, "music \"" + m->name() + "\" must be a loop on the Music bus");
}

// The constant exists for its initializer, which registers the check during static initialization,
// with no call from elsewhere.
[[maybe_unused]] const bool kSoundsChecked = RegisterContentCheck("sounds", [](World& w, ContentReport& r) {
    for (const SoundEffect* e : w.assets().FindAll<SoundEffect>()) checkEffect(r, *e);
    const auto settings = w.assets().FindAll<AudioSettings>();
    for (const AudioSettings* s : settings) checkSettings(r, *s);
    if (settings.size() > 1) r.Error(*settings[1], "a second AudioSettings: the game mixes by the first alone");
});

}  // namespace
}  // namespace sk
