// A new player's first round on the shipped game, played by the novice: the hint says to fetch
// a gun and the arrow points at one while the player's hands are empty; once a gun is in hand
// the arrow goes and the hint says to fight; after the onboarding round the hint is gone for
// good, while the arrow still helps an unarmed player.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "game/core/value_assets.h"
#include "game/host/content_names.h"
#include "game/host/pilot_seat.h"
#include "pilots/pilot_catalog.h"
#include "tests/game/services/services_fixture.h"

namespace pilots {
namespace {

constexpr const char* kHintPath = "Canvas/OnboardingHint";
constexpr const char* kFetchHint = "Fly to a gun to pick it up!";
constexpr const char* kFightHint = "Got it! Now knock your opponent out!";

std::string HintShown(const host::PilotView& view) {
    for (const host::SeenText& t : view.texts())
        if (t.path == kHintPath) return t.text;
    return {};
}

// An arrow drawn beside the player's fighter (the gun arrow; the edge arrows keep to the edges).
bool ArrowBesideThePlayer(const host::PilotView& view) {
    const host::SeenFighter* me = view.player();
    if (!me) return false;
    for (const host::SeenArrow& a : view.arrows)
        if (a.label.empty() && glm::distance(a.screen, me->screen) < 0.3f * view.screen.x) return true;
    return false;
}

using NoviceOnboarding = game::testing::ShippedServices;

TEST_F(NoviceOnboarding, TheHintAndTheGunArrowComeAndGoAsTheNovicePlays) {
    world->random().InitState(11);
    sk::InputSystem::Install(*world);
    sk::UiSystem::Install(*world);
    sk::RenderSystem::Install(*world);  // the screen's size, as the headless game has it
    Run(1);
    auto* onboarding = Asset<game::IntValue>(host::names::kOnboarding);
    auto* started = Asset<game::BoolValue>(host::names::kGameStarted);
    ASSERT_EQ(onboarding->Value, 0);

    ScreenHand hand;
    host::PilotSeat seat;
    std::unique_ptr<host::Pilot> novice = MakePilot("novice", 3, hand);
    ASSERT_NE(novice, nullptr);
    int sawFetch = 0, sawFight = 0, armedWithArrow = 0, longestArmedWithArrow = 0, unarmedWithoutArrow = 0;
    uint64_t onboardingScreen = 0;
    double won = -1;
    for (int frame = 0; frame < 90 * 60 && won < 0; ++frame) {
        seat.Play(*world, *novice);
        world->Step(1.0f / 60);
        const host::PilotView& v = seat.eyes().Look(*world);
        if (onboarding->Value != 0) {
            won = v.now;
            break;
        }
        onboardingScreen = v.screenId;
        const host::SeenFighter* me = v.player();
        if (!started->Value || !me) continue;
        const std::string hint = HintShown(v);
        const bool arrow = ArrowBesideThePlayer(v);
        if (me->armed) {
            sawFight += hint == kFightHint;
            // The arrow and the hint follow the hand within a frame of it.
            armedWithArrow = arrow ? armedWithArrow + 1 : 0;
            longestArmedWithArrow = std::max(longestArmedWithArrow, armedWithArrow);
        } else if (!v.guns.empty()) {
            sawFetch += hint == kFetchHint;
            if (!arrow) ++unarmedWithoutArrow;
        }
    }
    ASSERT_GE(won, 0) << "the novice did not win the onboarding round in 90 s";
    EXPECT_GT(sawFetch, 5) << "the hint never said to fetch a gun while the hands were empty";
    EXPECT_GT(sawFight, 30) << "the hint never said to fight once a gun was in hand";
    EXPECT_LE(longestArmedWithArrow, 2) << "the gun arrow stayed up with a gun in hand";
    EXPECT_LE(unarmedWithoutArrow, 2) << "no arrow to a free gun with the hands empty";

    // On through the win scene to the next round's start screen: no hint there any more.
    bool nextRound = false;
    for (int frame = 0; frame < 60 * 60 && !nextRound; ++frame) {
        seat.Play(*world, *novice);
        world->Step(1.0f / 60);
        const host::PilotView& v = seat.eyes().Look(*world);
        if (v.screenId == 0 || v.screenId == onboardingScreen || !v.joystick.shown) continue;
        nextRound = true;
        EXPECT_EQ(HintShown(v), "") << "the onboarding hint is still up after the onboarding round";
    }
    EXPECT_TRUE(nextRound) << "the novice did not get through to the next round";
}

}  // namespace
}  // namespace pilots
