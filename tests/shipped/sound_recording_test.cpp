// A round played offscreen and recorded through SDL's disk audio driver: every shot and
// knock-out the log lists is found in the recording at the time it lists, by cross-correlation
// with the sound the game makes for it; with the Sound switch off the recording is digital
// silence and none of them is found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/content.h"
#include "engine/core/data_folder.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/services/audio/sound_effect.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

struct Heard {
    std::string sound;
    double seconds;
};

struct Recording {
    int rate = 0;
    std::vector<Heard> listed;  // shots and knock-outs, as the log lists them
    std::vector<float> mono;    // left plus right
    std::string output;
};

Recording Record(const fs::path& folder, const std::string& name) {
    const fs::path raw = folder / (name + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the game runs: it sets the pace
    const auto run = testing::RunSkyknock(
        "--offscreen --autoplay --seed 1 --frames 480 --verbose --data-dir " + (folder / "data").string(), true);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    Recording r;
    r.output = run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream log(folder / "data" / "skyknock.log");
    const std::regex driver(R"(audio: disk driver, (\d+) Hz)"), sound(R"(\] sound ((Shot_\w+|KnockOut)) at ([0-9.]+) s)");
    std::smatch m;
    for (std::string line; std::getline(log, line);) {
        if (std::regex_search(line, m, driver)) r.rate = std::stoi(m[1]);
        if (std::regex_search(line, m, sound)) r.listed.push_back({m[1], std::stod(m[3])});
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / (2 * sizeof(float));
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    r.mono.resize(frames);
    for (size_t i = 0; i < frames; ++i) r.mono[i] = samples[2 * i] + samples[2 * i + 1];
    return r;
}

// The sounds as the game makes them, from the shipped content.
class Sounds {
public:
    explicit Sounds(int rate) : rate_(rate) {
        const char* root = std::getenv("SKYKNOCK_CONTENT");
        Content content(root ? root : "content");
        EXPECT_TRUE(content.Load(world_));
    }
    // The first 40 ms: what each shot starts with, before a later sound can cover it.
    const std::vector<float>& Onset(const std::string& name) {
        auto& s = cache_[name];
        if (s.empty()) {
            const SoundEffect* e = world_.assets().Find<SoundEffect>(name);
            EXPECT_NE(e, nullptr) << name;
            if (!e) return s;
            s = Synthesize(e->spec(), rate_);
            s.resize(std::min(s.size(), static_cast<size_t>(rate_ / 25)));
        }
        return s;
    }

private:
    World world_;
    int rate_;
    std::map<std::string, std::vector<float>> cache_;
};

struct Match {
    double correlation = 0;
    long lag = 0;  // frames from the listed time
};

// The best normalised cross-correlation of `onset` with the recording within 50 ms of `at`.
Match Find(const std::vector<float>& mono, const std::vector<float>& onset, double at, int rate) {
    double energy = 0;
    for (float v : onset) energy += static_cast<double>(v) * v;
    Match best;
    const long centre = std::lround(at * rate), reach = rate / 20;
    for (long lag = -reach; lag <= reach; ++lag) {
        const long start = centre + lag;
        if (start < 0 || start + static_cast<long>(onset.size()) > static_cast<long>(mono.size())) continue;
        double dot = 0, heard = 0;
        for (size_t i = 0; i < onset.size(); ++i) {
            const double v = mono[static_cast<size_t>(start) + i];
            dot += v * onset[i];
            heard += v * v;
        }
        const double c = heard > 0 && energy > 0 ? dot / std::sqrt(heard * energy) : 0;
        if (c > best.correlation) best = {c, lag};
    }
    return best;
}

// Found: the recording at that moment is mostly that sound (the music, the jet packs and the
// other shots make up the rest). Not found: below anything found. Seen: found 0.55-0.96, a
// cannon's onset at the same moments 0.17-0.35.
constexpr double kFound = 0.45;
constexpr double kNotFound = 0.42;

TEST(SoundRecording, ARoundIsHeardWithEveryShotAndKnockOutAtItsTimeAndSoundOffIsSilence) {
    testing::TempDir dir;
    const Recording round = Record(dir.path(), "round");
    ASSERT_EQ(round.rate, 48000) << round.output;
    int shots = 0, knockOuts = 0;
    for (const Heard& h : round.listed) (h.sound == "KnockOut" ? knockOuts : shots) += 1;
    ASSERT_GE(shots, 3) << "the onboarding round is won with a few pistol shots";
    ASSERT_GE(knockOuts, 1);
    const double recorded = static_cast<double>(round.mono.size()) / round.rate;
    EXPECT_GE(recorded, 7.9) << "480 frames of game time, less the stream's 50 ms behind the game";
    // After the game's last frame the device writes digital silence until it is closed, and on a
    // busy machine that can be a while; what was heard ends with the game. A stream that ran free
    // of the game would have gone on playing the music far beyond it.
    size_t heardFrames = round.mono.size();
    while (heardFrames > 0 && round.mono[heardFrames - 1] == 0.0f) --heardFrames;
    std::printf("heard until %.3f s of %.3f s\n", static_cast<double>(heardFrames) / round.rate, recorded);
    EXPECT_LE(static_cast<double>(heardFrames) / round.rate, 8.5) << "the stream ran ahead of the game";
    Sounds sounds(round.rate);
    for (const Heard& h : round.listed) {
        const Match m = Find(round.mono, sounds.Onset(h.sound), h.seconds, round.rate);
        const Match cannon = Find(round.mono, sounds.Onset("Shot_HeavyCannon"), h.seconds, round.rate);
        std::printf("heard %s at %.3f s: correlation %.2f, %.2f ms off (a cannon's: %.2f)\n", h.sound.c_str(),
                    h.seconds, m.correlation, 1000.0 * static_cast<double>(m.lag) / round.rate, cannon.correlation);
        EXPECT_GE(m.correlation, kFound) << h.sound << " at " << h.seconds << " s";
        EXPECT_LE(std::abs(m.lag), round.rate / 1000) << h.sound << " at " << h.seconds << " s is "
                                                        << 1000.0 * m.lag / round.rate << " ms off";
        // Another sound is not mistaken for it.
        EXPECT_LT(cannon.correlation, kNotFound) << "a cannon never fired, at " << h.seconds << " s";
    }

    // The same player's next run, with the Sound switch off: the game plays on, unheard.
    {
        std::string error;
        auto prefs = Preferences::Open(dir.path() / "data" / kPreferencesFile, &error);
        ASSERT_NE(prefs, nullptr) << error;
        prefs->SetInt("soundOff", 1);
    }
    const Recording quiet = Record(dir.path(), "quiet");
    ASSERT_GE(quiet.listed.size(), 1u) << quiet.output;
    ASSERT_GT(quiet.mono.size(), static_cast<size_t>(quiet.rate));
    size_t loud = 0;
    for (float v : quiet.mono) loud += v != 0.0f;
    EXPECT_EQ(loud, 0u) << "digital silence";
    for (const Heard& h : quiet.listed)
        EXPECT_LT(Find(quiet.mono, sounds.Onset(h.sound), h.seconds, quiet.rate).correlation, kNotFound) << h.sound;
}

}  // namespace
}  // namespace sk
