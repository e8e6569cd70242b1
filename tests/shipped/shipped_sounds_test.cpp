// The shipped set of sounds: each gun known by ear from every other, loops without a seam, and
// every effect the game wires present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/audio/sound_effect.h"
#include "game/combat/bullet_shoot_handler.h"
#include "tests/engine/audio/sound_measures.h"

namespace sk {
namespace {

// Loads the shipped content into a world, synthesizes its sound effects to samples at this one
// rate, and measures the samples instead of playing them. The guns are compared pair by pair, the
// loops at the point where they wrap, and the other effects for being present and audible.
// Durations and brightness depend on the rate, so synthesis and measurement must be given the same
// one.
constexpr int kDeviceRate = 48000;

// GoogleTest builds a new fixture for each test, so each one loads the content afresh. A
// constructor cannot use ASSERT macros, so the result is kept in loaded, and the tests assert it
// before they look anything up.
class ShippedSounds : public ::testing::Test {
protected:
    ShippedSounds() {
        const char* root = std::getenv("SKYKNOCK_CONTENT");
        Content content(root ? root : "content");
        loaded = content.Load(world);
    }
    const SoundEffect* Find(const std::string& name) { return world.assets().Find<SoundEffect>(name); }
    World world;
    bool loaded = false;
};

// Exact comparison of floats is intended: it asks whether settings were copied, not whether they
// are close. One differing field makes the layers different.
bool SameLayer(const SynthLayer& a, const SynthLayer& b) {
    return a.wave == b.wave && a.frequency == b.frequency && a.frequencyEnd == b.frequencyEnd && a.duty == b.duty &&
           a.vibratoDepth == b.vibratoDepth && a.vibratoRate == b.vibratoRate && a.attack == b.attack &&
           a.sustain == b.sustain && a.decay == b.decay && a.lowPass == b.lowPass && a.lowPassEnd == b.lowPassEnd &&
           a.delay == b.delay && a.gain == b.gain && a.notes == b.notes && a.stepSeconds == b.stepSeconds;
}

// Layers are compared by position, so the same layers in another order count as different.
bool SameLayers(const SoundEffect& a, const SoundEffect& b) {
    if (a.layers.size() != b.layers.size()) return false;
    for (size_t i = 0; i < a.layers.size(); ++i)
        if (!SameLayer(a.layers[i], b.layers[i])) return false;
    return true;
}

// Two sounds an ear tells apart: a quarter longer, a quarter brighter, or a quarter higher.
TEST_F(ShippedSounds, EveryGunHasAShotOfItsOwnThatSoundsClearlyDifferent) {
    ASSERT_TRUE(loaded);
    const char* guns[] = {"Pistol", "SMG", "Shotgun", "AssaultRifle", "BurstGun", "Sniper", "Minigun", "HeavyCannon"};
    struct Measured {
        std::string name;
        const SoundEffect* effect;
        float seconds, brightness, pitch;
    };
    std::vector<Measured> shots;
    for (const char* gun : guns) {
        const SoundEffect* e = Find(std::string("Shot_") + gun);
        ASSERT_NE(e, nullptr) << gun;
        const GameObject* model = world.assets().FindTemplate(std::string("guns/") + gun);
        ASSERT_NE(model, nullptr) << gun;
        const auto* trigger = model->GetComponent<game::BulletShootHandler>();
        ASSERT_NE(trigger, nullptr) << gun;
        // Compares pointers: the gun's template must refer to this very asset, not to another with
        // equal settings.
        EXPECT_EQ(trigger->shotSound.get(), e) << "the " << gun << " fires with its own sound";
        const std::vector<float> s = Synthesize(e->spec(), kDeviceRate);
        // Pitch: the start of the loudest tone layer, as the ear hears the attack.
        float pitch = 0;
        // Takes the first layer in listed order that is not noise. A shot made of noise alone
        // keeps pitch 0.
        for (const SynthLayer& l : e->layers)
            if (l.wave != Waveform::Noise && pitch == 0) pitch = l.frequency;
        shots.push_back({gun, e, testing::AudibleSeconds(s, kDeviceRate), testing::BrightnessHz(s, kDeviceRate), pitch});
    }
    // With 200 Hz, 250 Hz is just apart (1.25 * 200 = 250) and 240 Hz is not. A zero never counts
    // as apart, so a shot without a pitch must differ in length or brightness.
    auto apart = [](float a, float b) { return a > 0 && b > 0 && std::max(a, b) >= 1.25f * std::min(a, b); };
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j) {
            // Starting j after i visits each pair once: 28 pairs for eight guns.
            const Measured &a = shots[i], &b = shots[j];
            EXPECT_FALSE(SameLayers(*a.effect, *b.effect)) << a.name << " and " << b.name << " share their parameters";
            // One clear difference is enough; the other two measures may be alike.
            EXPECT_TRUE(apart(a.seconds, b.seconds) || apart(a.brightness, b.brightness) || apart(a.pitch, b.pitch))
                << a.name << " (" << a.seconds << " s, " << a.brightness << " Hz bright, " << a.pitch << " Hz) and "
                << b.name << " (" << b.seconds << " s, " << b.brightness << " Hz bright, " << b.pitch << " Hz)";
        }
    // The named characters: the minigun's buzz is the shortest, the sniper's crack the longest,
    // the cannon's thump the darkest, the shotgun's boom darker than the pistol's crack.
    auto of = [&](const char* n) {
        for (const Measured& m : shots)
            if (m.name == n) return m;
        // A name not in the list gives zeros and a null effect, so the names used below must match
        // the guns array.
        return Measured{};
    };
    for (const Measured& m : shots) {
        // The comparisons are strict, so a gun must be left out of its own; the same goes for the
        // two below.
        if (m.name != "Minigun") {
            EXPECT_LT(of("Minigun").seconds, m.seconds) << m.name;
        }
        if (m.name != "Sniper") {
            EXPECT_GT(of("Sniper").seconds, m.seconds) << m.name;
        }
        if (m.name != "HeavyCannon") {
            EXPECT_LT(of("HeavyCannon").brightness, m.brightness) << m.name;
        }
    }
    EXPECT_LT(of("Shotgun").brightness, of("Pistol").brightness);
}

TEST_F(ShippedSounds, TheJetPackAndTheMusicLoopWithoutAClick) {
    ASSERT_TRUE(loaded);
    for (const char* name : {"JetPack_Loop", "Music_Loop"}) {
        const SoundEffect* e = Find(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->loop) << name;
        const std::vector<float> s = Synthesize(e->spec(), kDeviceRate);
        // When the loop wraps, the last sample is followed by the first. That jump may be no
        // larger than the largest step within the sound: from 0.10 to -0.02 is 0.12, which passes
        // only if the sound itself moves that much somewhere.
        EXPECT_LE(std::abs(s.front() - s.back()), testing::LargestStep(s)) << name;
        // Silence would pass the seam check, with 0 against 0, so the loop must also reach an
        // audible peak.
        EXPECT_GT(testing::Peak(s), 0.05f) << name << " is heard";
    }
    EXPECT_EQ(Find("Music_Loop")->bus, AudioBus::Music);
}

TEST_F(ShippedSounds, EveryHappeningTheGameSoundsHasItsSound) {
    ASSERT_TRUE(loaded);
    for (const char* name : {"Hit_Fighter", "Hit_Head", "Hit_Armour", "KnockOut", "Obstacle_Break", "Gun_PickedUp",
                             "Gun_Empty", "Pickup_Health", "Pickup_Armour", "Coins_Counted", "Upgrade_Bought",
                             "Shop_Purchase", "Weapon_Unlocked", "Victory_Sting", "Ui_Click", "Ui_Back"}) {
        const SoundEffect* e = Find(name);
        ASSERT_NE(e, nullptr) << name;
        // These mark single events; a looping one would go on sounding after its event.
        EXPECT_FALSE(e->loop) << name;
        // An effect can be present and still synthesize to near silence, which the lookup alone
        // would not show.
        EXPECT_GT(testing::Peak(Synthesize(e->spec(), kDeviceRate)), 0.05f) << name << " is heard";
    }
}

}  // namespace
}  // namespace sk
