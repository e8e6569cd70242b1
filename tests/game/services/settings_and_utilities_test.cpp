// The settings panel and the small scene utilities on fixtures made in code.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/sky.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/brisko_prefs.h"
#include "game/services/deactivate_after_animation_end.h"
#include "game/services/deactivate_me_after.h"
#include "game/services/debug_canvas_handler.h"
#include "game/services/destroy_after.h"
#include "game/services/on_animation_end.h"
#include "game/services/sky_box_change.h"
#include "game/services/toggle_controller.h"
#include "game/services/vx_settings.h"
#include "tests/game/core/core_fixture.h"

namespace game::testing {
namespace {

// Checks the settings panel's three switches, its opening and closing and its privacy link, then
// the small components that change skies, run timers, react to a clip's end and show debug lines.
// The fixtures build on one another: the panel fixture wires a settings menu by hand, the sound
// fixture adds endless sounds and a mixer that can be sampled, and the music fixture changes only
// which sound plays first. A switch is followed from its call to the stored key and on to the
// haptics or mixed samples that obey it. Restart tests rebuild the panel after RestartWorld to see
// what the store kept.
class SettingsPanel : public CoreWorld {
protected:
    // Builds the menu from nothing on each call, so a test calls it again after RestartWorld and
    // must use the new pointer. It also resets button and panel to the new objects.
    VXSettings* MakePanel() {
        sk::GameObject* root = world->CreateGameObject("Settings");
        // The root stays inactive while it is built, so the settings component has its button,
        // panel and toggles in place before it first becomes active.
        root->SetActive(false);
        button = world->CreateGameObject("OpenButton", root->transform());
        panel = world->CreateGameObject("Panel", root->transform());
        // The panel starts closed, so the first SWITCH_ACTIVITY opens it. The three switches sit
        // under it and stay hidden too, yet the tests expect isOn to be right before the panel has
        // been opened.
        panel->SetActive(false);
        sk::GameObject* sw = world->CreateGameObject("VibrationSwitch", panel->transform());
        sw->AddComponent<sk::RectTransform>();
        auto* toggle = sw->AddComponent<ToggleController>();
        sk::GameObject* soundSwitch = world->CreateGameObject("SoundSwitch", panel->transform());
        soundSwitch->AddComponent<sk::RectTransform>();
        sk::GameObject* musicSwitch = world->CreateGameObject("MusicSwitch", panel->transform());
        musicSwitch->AddComponent<sk::RectTransform>();
        auto* settings = root->AddComponent<VXSettings>();
        settings->settingsMenu.button = button;
        settings->settingsMenu.panel = panel;
        settings->vibrationToggle = toggle;
        settings->soundToggle = soundSwitch->AddComponent<ToggleController>();
        settings->musicToggle = musicSwitch->AddComponent<ToggleController>();
        root->SetActive(true);
        // One frame lets the activated components do their first work before a test reads them.
        world->RunFrames(1);
        return settings;
    }
    sk::Haptics& haptics() { return sk::Haptics::Of(*world); }
    sk::GameObject* button = nullptr;
    sk::GameObject* panel = nullptr;
};

TEST_F(SettingsPanel, VibrationStartsOffAndEachSwitchIsStoredAndObeyed) {
    haptics().SetHapticsActive(true);  // whatever was on before, a fresh start reads the store
    VXSettings* s = MakePanel();
    EXPECT_FALSE(s->vibrationActive());
    EXPECT_FALSE(haptics().HapticsActive());
    EXPECT_FALSE(s->vibrationToggle->isOn);
    EXPECT_FALSE(prefs->HasKey(kVibrationKey)) << "no key until the player switches";
    EXPECT_FALSE(haptics().Play(sk::HapticTypes::LightImpact));
    sk::LogCapture log;
    s->SwitchVibration();
    // The fallback of -1 tells a missing key from a stored 0, which matters below, where switching
    // back must write 0 and not just leave the key out.
    EXPECT_EQ(prefs->GetInt(kVibrationKey, -1), 1);
    EXPECT_TRUE(haptics().HapticsActive());
    EXPECT_TRUE(haptics().Play(sk::HapticTypes::LightImpact));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "SWITCHING VIBRATION"));
    s->SwitchVibration();
    EXPECT_EQ(prefs->GetInt(kVibrationKey, -1), 0);
    EXPECT_FALSE(haptics().HapticsActive());
}

TEST_F(SettingsPanel, TheStoredChoiceSurvivesARestartAndShowsOnTheSwitch) {
    // Vibration is off by default, so the test stores on: a choice lost in the restart would read
    // as off and fail.
    MakePanel()->SwitchVibration();
    RestartWorld();
    VXSettings* s = MakePanel();
    EXPECT_TRUE(s->vibrationActive());
    EXPECT_TRUE(haptics().HapticsActive());
    EXPECT_TRUE(s->vibrationToggle->isOn);
}

TEST_F(SettingsPanel, OpeningHidesItsButtonAndClosingShowsItAgain) {
    VXSettings* s = MakePanel();
    sk::LogCapture log;
    // Panel and button are always expected in opposite states: the first call shows the panel and
    // hides the button, the second swaps them back.
    s->SWITCH_ACTIVITY();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "SETTINGS PANEL activity is True"));
    s->SWITCH_ACTIVITY();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(button->activeSelf());
}

// A sound that never ends, in a world with a mixer and no device: what the switch lets through.
class SoundSwitch : public SettingsPanel {
protected:
    // Restart tests call this a second time by hand, so that the effects, the audio and the
    // playing sound belong to the world that runs after RestartWorld. Both effects must exist
    // before FirstSound is asked, since it returns one of those pointers.
    void SetUp() override {
        tone = Endless("Tone", sk::AudioBus::Effects);
        tune = Endless("Tune", sk::AudioBus::Music);
        audio = &sk::Audio::InstallWithoutDevice(*world, 8000);
        audio->Play(*FirstSound());
    }
    // Lets a derived fixture choose what SetUp plays without repeating the rest of it.
    virtual sk::SoundEffect* FirstSound() { return tone; }
    // The loop keeps the sound going however many samples a test takes, so silence can only come
    // from a switch. The bus decides which switch: the music switch must leave the Effects bus
    // alone.
    sk::SoundEffect* Endless(const char* name, sk::AudioBus bus) {
        auto* effect = world->assets().Create<sk::SoundEffect>(name);
        effect->layers.push_back(sk::SynthLayer{});
        effect->loop = true;
        effect->bus = bus;
        return effect;
    }
    // The largest sample of the next 10 ms.
    float Loudest() {
        // At 8000 frames a second, 80 frames last 80 / 8000 = 0.01 s. The buffer holds 160 floats,
        // two for each frame.
        std::vector<float> out(160);
        audio->mixer()->Mix(out.data(), 80);
        float m = 0;
        // Samples swing below zero as well, so the absolute value is compared; a result of exactly
        // 0 means that every sample was 0.
        for (float v : out) m = std::max(m, std::abs(v));
        return m;
    }
    sk::SoundEffect* tone = nullptr;
    sk::SoundEffect* tune = nullptr;
    sk::Audio* audio = nullptr;
};

// The switch once only logged, so sliding it to off while the game played sound reported an
// off that never happened; it now silences the game and keeps the choice.
TEST_F(SoundSwitch, SoundStartsOnAndEachSwitchIsStoredAndHeard) {
    VXSettings* s = MakePanel();
    EXPECT_TRUE(s->soundActive()) << "a missing key reads as sound on";
    EXPECT_TRUE(s->soundToggle->isOn);
    EXPECT_FALSE(prefs->HasKey(kSoundOffKey));
    EXPECT_GT(Loudest(), 0.1f);
    sk::LogCapture log;
    s->SwitchSound();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "SWITCHING SOUND"));
    // This key records off, the reverse of the vibration key: 1 is silent and 0 is audible, which
    // is why a missing key can stand for sound on.
    EXPECT_EQ(prefs->GetInt(kSoundOffKey, -1), 1);
    EXPECT_FALSE(audio->soundOn());
    EXPECT_EQ(Loudest(), 0.0f) << "off is digital silence";
    s->SwitchSound();
    EXPECT_EQ(prefs->GetInt(kSoundOffKey, -1), 0);
    // Nothing is played anew here: the looping tone must be heard again once the switch is back
    // on.
    EXPECT_GT(Loudest(), 0.1f);
}

TEST_F(SoundSwitch, SoundSwitchedOffStaysOffAfterARestart) {
    MakePanel()->SwitchSound();
    RestartWorld();
    // Starts the tone again in the new world, so the silence below comes from the stored choice
    // and not from having nothing to play.
    SetUp();
    VXSettings* s = MakePanel();
    EXPECT_FALSE(s->soundActive());
    EXPECT_FALSE(s->soundToggle->isOn);
    EXPECT_FALSE(audio->soundOn());
    EXPECT_EQ(Loudest(), 0.0f);
}

// Only the tune plays, until a test plays an effect too.
class MusicSwitch : public SoundSwitch {
protected:
    sk::SoundEffect* FirstSound() override { return tune; }
};

// The music switch silences the music alone, and the choice outlives a restart.
TEST_F(MusicSwitch, MusicSwitchSilencesOnlyTheMusicAndIsKept) {
    VXSettings* s = MakePanel();
    EXPECT_TRUE(s->musicActive()) << "a missing key reads as music on";
    EXPECT_TRUE(s->musicToggle->isOn);
    EXPECT_GT(Loudest(), 0.05f);
    sk::LogCapture log;
    s->SwitchMusic();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "SWITCHING MUSIC"));
    EXPECT_EQ(prefs->GetInt(kMusicOffKey, -1), 1);
    EXPECT_EQ(Loudest(), 0.0f) << "the music is silent";
    // The tune is still switched off at this point, so what is heard next comes from the tone on
    // the Effects bus.
    audio->Play(*tone);
    EXPECT_GT(Loudest(), 0.1f) << "effects still play";

    RestartWorld();
    // Only the tune is started again. Its silence, together with soundOn being true, shows that
    // the music choice was restored and not a general mute.
    SetUp();
    s = MakePanel();
    EXPECT_FALSE(s->musicActive());
    EXPECT_FALSE(s->musicToggle->isOn);
    EXPECT_EQ(Loudest(), 0.0f);
    EXPECT_TRUE(audio->soundOn()) << "sound stays on";
}

TEST_F(SettingsPanel, PrivacyOpensOnlyWebAddresses) {
    VXSettings* s = MakePanel();
    std::vector<std::string> opened;
    // Collects the addresses that reach the launcher, so no real browser is opened.
    sk::Browser::Of(*world).setLauncher([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    // The first call uses the address that the component carries by default, which must be the
    // first one collected.
    s->ShowPrivacy();
    s->privacyPolicyAddress = "file:///etc/passwd";
    s->ShowPrivacy();
    s->privacyPolicyAddress = "https://x.example/a;rm -rf ~";
    s->ShowPrivacy();
    ASSERT_GE(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://skyknock.example/privacy");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the address begins with the prefix.
    for (const std::string& a : opened) EXPECT_EQ(a.rfind("https://", 0), 0u) << a;
}

class SceneUtilities : public CoreWorld {};

TEST_F(SceneUtilities, SkiesTurnOverWhenAChangeIsPending) {
    sk::RenderSystem::Install(*world);
    std::vector<sk::Material*> skies;
    for (int i = 0; i < 3; ++i) skies.push_back(world->assets().Create<sk::Material>("Sky" + std::to_string(i)));
    BoolValue* pending = MakeValue<BoolValue>("PendingSky", true, true);
    IntValue* index = MakeInt("SkyIndex", 2);
    // Each row gives the state before the frame, then the index and sky expected after it.
    struct Case {
        bool pending;
        int index, after;
        sk::Material* shown;
    };
    sk::RenderSettings::setSkybox(nullptr);
    // With three skies, a pending change at index 2 wraps to 0 and shows skies[0]; at index 0 it
    // moves to 1 and shows skies[1]. The index moves first and the new one picks the sky. With
    // nothing pending, index 1 stays and no sky is set.
    for (const Case& c : {Case{true, 2, 0, skies[0]}, Case{true, 0, 1, skies[1]}, Case{false, 1, 1, nullptr}}) {
        // Cleared for each row, or the last one would still find the sky of the row before it
        // instead of nullptr.
        sk::RenderSettings::setSkybox(nullptr);
        pending->Value = c.pending;
        index->Value = c.index;
        // The component joins an active object with its fields still empty, so its work has to
        // wait for the frame run below.
        auto* change = world->CreateGameObject("Sky")->AddComponent<SkyBoxChange>();
        for (sk::Material* m : skies) change->skyboxMat.emplace_back(m);
        change->pendingSkyboxChange = pending;
        change->skyBoxIndex = index;
        world->RunFrames(1);
        EXPECT_EQ(index->Value, c.after);
        EXPECT_FALSE(pending->Value);
        EXPECT_EQ(sk::RenderSettings::skybox(), c.shown);
    }
}

TEST_F(SceneUtilities, TimersDeactivateAndDestroyAfterEachEnable) {
    sk::GameObject* banner = world->CreateGameObject("Banner");
    // Inactive until the timer is set, so that the count begins at the enable with 1 second and
    // not with the default.
    banner->SetActive(false);
    banner->AddComponent<DeactivateMeAfter>()->timer = 1;
    banner->SetActive(true);
    sk::GameObject* effect = world->CreateGameObject("Effect");
    effect->AddComponent<DestroyAfter>();
    // The reference turns false once the object is destroyed, so it can be tested when the raw
    // pointer no longer may.
    sk::Ref<sk::GameObject> effectRef = effect;
    world->RunSeconds(0.9f);
    EXPECT_TRUE(banner->activeSelf());
    world->RunSeconds(0.2f);
    EXPECT_FALSE(banner->activeSelf());
    banner->SetActive(true);
    // The second enable came at 1.1 s, so the banner has a full second again and is gone by 2.2 s.
    world->RunSeconds(1.1f);
    EXPECT_FALSE(banner->activeSelf()) << "again after the next enable";
    // Brings the total to 0.9 + 0.2 + 1.1 + 2.5 = 4.7 s, just short of the effect's 5; the next
    // 0.6 s passes it at 5.3 s.
    world->RunSeconds(2.5f);
    EXPECT_TRUE(effectRef);
    world->RunSeconds(0.6f);
    EXPECT_FALSE(effectRef) << "gone 5 seconds after it was enabled";
}

TEST_F(SceneUtilities, AClipsEndRunsItsCallbacksThenDeactivatesOrDestroys) {
    sk::GameObject* a = world->CreateGameObject("Deactivated");
    auto* onEnd = a->AddComponent<DeactivateAfterANimationEnd>();
    std::vector<std::string> calls;
    bool activeDuringCallback = false;
    onEnd->OnAnimationStarted.Add(onEnd, [&] { calls.push_back("start"); });
    onEnd->OnAnimationEnded.Add(onEnd, [&] {
        calls.push_back("end");
        activeDuringCallback = a->activeSelf();
    });
    // The clip events are called directly, as this component has no animator set.
    onEnd->OnClipStarted();
    onEnd->OnClipEnd();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(activeDuringCallback);
    EXPECT_FALSE(a->activeSelf()) << "at once";

    sk::GameObject* b = world->CreateGameObject("Destroyed");
    auto* destroying = b->AddComponent<DeactivateAfterANimationEnd>();
    destroying->destroyObjectONEnd = true;
    sk::Ref<sk::GameObject> bRef = b;
    destroying->OnClipEnd();
    // Destruction is not immediate: right after the call the object still exists and is active,
    // and it is gone once the world has run on.
    EXPECT_TRUE(bRef && b->activeSelf());
    world->RunSeconds(0.05f);
    EXPECT_FALSE(bRef);
}

TEST_F(SceneUtilities, AWatchedAnimatorsEndIsNoticedWithoutMarkers) {
    auto* clip = world->assets().Create<sk::AnimationClip>("Pop");
    clip->length = 0.5f;
    sk::GameObject* go = world->CreateGameObject("Pop");
    // Activation starts the clip, so the object stays inactive until the animator has its clip and
    // the component has its animator and callback.
    go->SetActive(false);
    auto* animator = go->AddComponent<sk::Animator>();
    animator->clips.emplace_back(clip);
    auto* onEnd = go->AddComponent<DeactivateAfterANimationEnd>();
    onEnd->animator = animator;
    int ended = 0;
    onEnd->OnAnimationEnded.Add(onEnd, [&] { ++ended; });
    go->SetActive(true);  // plays its clip
    world->RunSeconds(0.3f);
    EXPECT_TRUE(go->activeSelf());
    // The total is now 0.7 s, past the clip's 0.5 s. The end must be reported once, not on each
    // later frame.
    world->RunSeconds(0.4f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(SceneUtilities, OnAnimationEndPassesTheEndOn) {
    IntValue* count = MakeInt("Ends");
    auto* relay = world->CreateGameObject("Relay")->AddComponent<OnAnimationEnd>();
    relay->OnAnimationEnded();  // nothing wired: nothing happens
    // The target method is bound by name, so the test stops here if the name cannot be bound.
    ASSERT_TRUE(relay->OnAnimationEndEvent.AddCall(count, "AutoIncreaseByOne"));
    relay->OnAnimationEnded();
    EXPECT_EQ(count->Value, 1);
}

TEST_F(SceneUtilities, DebugLinesUpdateByKeyAndStackDownward) {
    sk::GameObject* canvas = world->CreateGameObject("DebugCanvas");
    sk::GameObject* line = world->CreateGameObject("Line", canvas->transform());
    line->transform()->setPosition({40, 900, 0});
    auto* lineText = line->AddComponent<sk::Text>();
    // The line serves as the pattern for the debug lines and is itself hidden; the lines made from
    // it must still come out active, as the last check asks.
    line->SetActive(false);
    auto* dbg = canvas->AddComponent<DebugCanvasHandler>();
    dbg->textField = lineText;
    world->RunFrames(1);
    EXPECT_EQ(DebugCanvasHandler::dbgInst(), dbg);
    // The number is the sender's key: a second text under 7 replaces the first, while a new key,
    // 3, adds a line.
    dbg->SetTextDebugText(7, "fps 60");
    dbg->SetTextDebugText(7, "fps 59");
    ASSERT_EQ(dbg->textFields.size(), 1u);
    EXPECT_EQ(dbg->textFields[0]->text, "fps 59");
    dbg->SetTextDebugText(3, "bullets 12");
    ASSERT_EQ(dbg->textFields.size(), 2u);
    // The keys are kept in order of arrival and not sorted, so that entry i belongs to
    // textFields[i].
    EXPECT_EQ(dbg->sendersInt, (std::vector<int32_t>{7, 3}));
    const sk::Vector3 first = dbg->textFields[0]->transform()->position();
    const sk::Vector3 second = dbg->textFields[1]->transform()->position();
    EXPECT_FLOAT_EQ(first.x, 40);
    // Each line sits 100 below the one before, starting one step under the pattern at 900: the
    // first at 800, the second at 700. The x of 40 is kept.
    EXPECT_FLOAT_EQ(first.y, 800);
    EXPECT_FLOAT_EQ(second.y, 700);
    EXPECT_TRUE(dbg->textFields[1]->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game::testing
