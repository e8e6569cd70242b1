// The world's audio service without a device: sounds placed by the camera, the player's own
// louder, buttons heard, pause and focus, silent runs, and content checks of sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/audio_settings.h"
#include "engine/services/audio/sound_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "tests/engine/audio/sound_measures.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// Runs the audio service inside a World that has no output device and judges it by the samples its
// mixer makes. The fixture builds a camera, audio settings and a looping tone; each test changes
// what it needs, installs the service and then pulls sound through Peaks. Mixing is what moves the
// stream on and carries out waiting commands, so a Play or Stop is judged only after a further
// Peaks. The last two tests go without the fixture's service: one installs the real one with no
// usable driver, the other runs the content checker over files on disk.
constexpr int kServiceRate = 8000;

class AudioWorld : public ::testing::Test {
protected:
    // Builds everything a service needs but does not install one. The tone loops so that it still
    // sounds however often Peaks is called, and at 300 Hz a 50 ms measure holds 15 whole cycles,
    // enough for a steady peak.
    AudioWorld() {
        world.MakeCurrent();
        settings = world.assets().Create<AudioSettings>("Audio");
        tone = world.assets().Create<SoundEffect>("Tone");
        SynthLayer l;
        l.wave = Waveform::Sine;
        l.frequency = 300;
        tone->layers = {l};
        tone->loop = true;
        tone->limit = 0;
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->setTag("MainCamera");
        // Twenty units back from the z = 0 plane where the tests place their sounds, so a sound at
        // z = 80 is 100 units away.
        cam->transform()->setPosition({0, 0, -20});
        cam->AddComponent<Camera>()->fieldOfView = 50;
    }
    // Left to each test instead of the constructor, so that a test can first change the settings
    // or the tone's layers. Until it runs, audio is null and Peaks must not be called.
    Audio& Install() {
        audio = &Audio::InstallWithoutDevice(world, kServiceRate);
        return *audio;
    }
    // Peak of each channel over the next 50 ms.
    std::pair<float, float> Peaks() {
        // 400 frames at 8000 Hz are 50 ms; the buffer holds two floats a frame, left at even
        // indexes and right at odd ones.
        std::vector<float> out(2 * 400);
        audio->mixer()->Mix(out.data(), 400);
        float l = 0, r = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            l = std::max(l, std::abs(out[i]));
            r = std::max(r, std::abs(out[i + 1]));
        }
        return {l, r};
    }
    // The pointers below are not owned by the fixture: settings and tone come from this world's
    // asset store.
    World world;
    AudioSettings* settings = nullptr;
    SoundEffect* tone = nullptr;
    Audio* audio = nullptr;
};

TEST_F(AudioWorld, ASoundOnTheLeftOfTheScreenIsLouderOnTheLeft) {
    Install();
    struct Case {
        float x;
        int louder;  // -1 left, 0 neither, 1 right
    } cases[] = {{-9, -1}, {-3, -1}, {0, 0}, {3, 1}, {9, 1}};
    // Below the leftmost pan of -1, so the first case passes the comparison and each later one
    // must exceed the case before it.
    float lastPan = -2;
    for (const Case& c : cases) {
        const VoiceSettings v = audio->Placed({c.x, 0, 0}, true, 1, 1);
        EXPECT_GT(v.pan, lastPan) << "pan follows x";
        lastPan = v.pan;
        const auto id = audio->mixer()->Play(tone->soundId(), v);
        const auto [l, r] = Peaks();
        if (c.louder < 0) {
            EXPECT_GT(l, 1.2f * r) << c.x;
        }
        if (c.louder > 0) {
            EXPECT_GT(r, 1.2f * l) << c.x;
        }
        if (c.louder == 0) {
            EXPECT_NEAR(l, r, 0.01f) << c.x;
        }
        // The tone loops and would run into the next case's measure. The stop is carried out by a
        // mix, so one buffer is mixed and thrown away.
        audio->mixer()->Stop(id);
        Peaks();
    }
}

TEST_F(AudioWorld, OpponentsSoundQuieterThanThePlayersOwnAndFarSoundsFade) {
    settings->othersGain = 0.4f;
    Install();
    GameObject* player = world.CreateGameObject("Player");
    player->setTag("Player");
    // The hand has no tag of its own, so the service can only find it to be the player's through
    // its parent.
    GameObject* hand = world.CreateGameObject("Hand", player->transform());
    GameObject* opponent = world.CreateGameObject("Enemy");
    EXPECT_TRUE(audio->IsOwn(*hand->transform())) << "a child of the player's fighter";
    EXPECT_FALSE(audio->IsOwn(*opponent->transform()));
    const float own = audio->Placed({1, 0, 0}, true, 1, 1).gain;
    EXPECT_NEAR(audio->Placed({1, 0, 0}, false, 1, 1).gain, 0.4f * own, 1e-5f);
    // From the camera at z = -20 this is 100 units off, against about 20 for the sound that own
    // was taken from.
    EXPECT_LT(audio->Placed({1, 0, 80}, true, 1, 1).gain, 0.5f * own) << "a hundred metres from the camera";
}

TEST_F(AudioWorld, ButtonsClickAndCancelButtonsSoundTheWayBack) {
    settings->uiClick = tone;
    SoundEffect* back = world.assets().Create<SoundEffect>("Back");
    back->layers = tone->layers;
    // The same layers as the tone but a separate asset with its own sound id, so the voices of
    // each can be counted apart. Looping keeps a pressed button's voice alive until it is counted.
    back->loop = true;
    settings->uiBack = back;
    UiSystem::Install(world);
    Install();
    GameObject* o = world.CreateGameObject("Button");
    auto* ok = o->AddComponent<Button>();
    auto* cancel = world.CreateGameObject("Cancel")->AddComponent<Button>();
    cancel->cancel = true;
    world.RunFrames(1);
    ok->Press();
    // The peaks are not looked at; the mix is needed so that the press's sound becomes a voice
    // that voicesOf can count.
    Peaks();
    EXPECT_EQ(audio->mixer()->voicesOf(tone->soundId()), 1);
    EXPECT_EQ(audio->mixer()->voicesOf(back->soundId()), 0);
    cancel->Press();
    Peaks();
    EXPECT_EQ(audio->mixer()->voicesOf(back->soundId()), 1);
}

TEST_F(AudioWorld, APauseMenuAndALostFocusHoldTheSound) {
    Install();
    audio->Play(*tone);
    EXPECT_GT(Peaks().first, 0.1f);
    settings->Pause();  // the response target a pause menu calls
    EXPECT_EQ(Peaks().first, 0.0f);
    // Focus is lost while the pause still holds, then the pause is lifted: the two holds are
    // separate, and sound returns only when neither is left.
    audio->SetFocused(false);
    settings->Resume();
    EXPECT_EQ(Peaks().first, 0.0f) << "still out of focus";
    audio->SetFocused(true);
    EXPECT_GT(Peaks().first, 0.1f);
    audio->SetMusicOn(false);
    EXPECT_GT(Peaks().first, 0.1f) << "an effect is not music";
}

// Changing a field of the settings does not reach the mixer; OnEnable is what carries the levels
// over. The tone is heard first, so that the later zero can only come from the gain.
TEST_F(AudioWorld, SettingsEnabledAgainByAContentReloadSetTheLevelsAtOnce) {
    Install();
    audio->Play(*tone);
    ASSERT_GT(Peaks().first, 0.1f);
    settings->masterGain = 0;
    // 0.8 is the level in force since Install, which the test has not touched before this point.
    EXPECT_FLOAT_EQ(audio->mixer()->masterGain(), 0.8f) << "a field alone is not the mix";
    settings->OnEnable();  // as a reload enables a changed asset again
    EXPECT_EQ(audio->mixer()->masterGain(), 0.0f);
    EXPECT_EQ(Peaks().first, 0.0f);
    settings->masterGain = 0.5f;
    settings->OnEnable();
    EXPECT_FLOAT_EQ(audio->mixer()->masterGain(), 0.5f);
}

TEST_F(AudioWorld, ASoundEnabledAgainByAContentReloadIsMadeAgainAndHeard) {
    Install();
    audio->Play(*tone);
    const float before = Peaks().first;
    ASSERT_GT(before, 0.1f);
    // A copy, not a reference, so it still holds the first samples after the sound is made again.
    const std::vector<float> made = audio->mixer()->samples(tone->soundId());
    tone->gain = 0.25f;
    EXPECT_EQ(audio->mixer()->samples(tone->soundId()), made) << "a field alone is not the sound";
    tone->OnEnable();  // as a reload enables a changed asset again
    // Play is not called again, so the voice started before the change must itself carry the new
    // samples.
    EXPECT_LT(Peaks().first, before * 0.5f) << "the playing loop is heard as changed";
    // The expected samples are made here from the tone's present spec at the service's rate, which
    // can be compared exactly because the same spec gives the same samples.
    EXPECT_EQ(audio->mixer()->samples(tone->soundId()), Synthesize(tone->spec(), kServiceRate));
}

TEST_F(AudioWorld, MakingTheSoundsLeavesTheGamesRandomGeneratorAlone) {
    SynthLayer noise;
    noise.wave = Waveform::Noise;
    noise.frequency = 9000;
    // A noise layer needs random numbers, so the synthesizer has something to draw while Install
    // makes the sounds.
    tone->layers.push_back(noise);
    world.random().InitState(42);
    Install();
    World twin;
    twin.random().InitState(42);
    // The twin has the same seed and made no sounds. Equal first draws show that Install took
    // nothing from the world's generator; a single number taken would put the two out of step.
    EXPECT_EQ(world.random().Range(0, 1000000), twin.random().Range(0, 1000000));
    world.MakeCurrent();
}

TEST_F(AudioWorld, WithoutADeviceTheGamePlaysOnSilentAndSaysSoOnce) {
    // Two ways to end up silent: asked for through the options, or forced by a sound driver that
    // cannot be opened.
    for (const bool muted : {true, false}) {
        World w;
        w.MakeCurrent();
        SoundEffect* e = w.assets().Create<SoundEffect>("Tone");
        e->layers = tone->layers;
        LogCapture log;
        // SDL picks its driver by this variable, so a name it does not know makes opening fail
        // even on a machine with a sound card. It is unset right after Install so that later tests
        // in the process do not inherit it.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        Audio& a = Audio::Install(w, AudioOptions{muted, false});
        unsetenv("SDL_AUDIODRIVER");
        EXPECT_EQ(a.mixer(), nullptr);
        EXPECT_EQ(e->soundId(), -1) << "nothing synthesized";
        // Both ways of playing are called with no mixer present and must simply return, as a
        // game's code calls them without asking whether there is sound.
        e->Play();
        a.PlayAt(*e, {1, 2, 0}, true);
        w.RunFrames(3);
        if (muted) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "audio: muted"));
        } else {
            // Counted after two plays and three frames, so a warning repeated by either would
            // show.
            EXPECT_EQ(log.Count("audio: no sound device"), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "the game plays silent"));
        }
    }
    // The worlds made current in the loop are gone by now, so the fixture's world takes over again
    // before teardown.
    world.MakeCurrent();
}

TEST(SoundContent, OutOfRangeSettingsAndUnknownFieldsAreFoundByTheChecker) {
    testing::TempDir dir;
    // The stream is a temporary that closes at the end of its statement, so each file is complete
    // on disk before the checker reads it.
    auto write = [&](const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir.path() / rel).parent_path());
        std::ofstream(dir.path() / rel) << text;
    };
    // The build file and scene are there so that the checker has a whole content folder to read;
    // the faults to be found are all in the sounds file.
    write("build.json", R"({"scenes": ["scenes/a.json"]})");
    write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    write("assets/sounds.json", R"({"assets": [
        {"type": "SoundEffect", "name": "Squeak", "layers": [{"wave": "Sine", "frequency": 5, "decay": -1}]},
        {"type": "SoundEffect", "name": "Quiet", "layers": []},
        {"type": "SoundEffect", "name": "Hum", "loop": true, "loopLength": 1, "crossfade": 0.9,
         "layers": [{"wave": "Saw", "frequency": 100, "notes": [0, 50]}]},
        {"type": "SoundEffect", "name": "Typo", "layers": [{"wave": "Sine", "frequncy": 300}]},
        {"type": "AudioSettings", "name": "Audio", "othersGain": 2, "music": {"asset": "Squeak"}}]})");
    const auto errors = Content::Check(dir.path());
    std::string all;
    // Joined into one text, so the test asks only that each problem is reported, not in what order
    // or how many there are.
    for (const auto& e : errors) all += e.toString() + "\n";
    for (const char* expected : {"layers[0].frequency is 5", "layers[0].decay is -1", "\"Quiet\" has no layers",
                                 "crossfade is 0.9", "layers[0].notes[1] is 50", "frncy", "othersGain is 2",
                                 "must be a loop on the Music bus"})
        EXPECT_NE(all.find(expected == std::string("frncy") ? "frequncy" : expected), std::string::npos)
            << expected << " in:\n" << all;
}

}  // namespace
}  // namespace sk
