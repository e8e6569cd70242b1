// The start prompt, the tutorial hand and the player's automatic fire and knock-back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/knock_back_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/movement/drag_instructions.h"
#include "game/movement/joystick_player_example.h"
#include "game/movement/player_input_handler.h"
#include "game/movement/tap_to_start.h"

namespace game {
namespace {

// Drives the start prompt, the hand animation and the player's input component through the events
// and value assets they share. Each test creates the assets it needs by type and name, assigns
// them to component fields before the first frame, then raises events, feeds fingers or writes
// values and steps time. Results are read from counters and lists filled by callbacks, or from the
// components themselves. The helper here gives the world ownership of a new asset and returns a
// plain pointer that is valid as long as the world keeps the asset.
template <class T>
T* MakeAsset(sk::World& world, const char* name) {
    auto a = std::make_unique<T>();
    a->setName(name);
    // Taken before the move below, which leaves the unique_ptr empty.
    T* raw = a.get();
    world.assets().Add(std::move(a));
    world.assets().EnableAll();
    return raw;
}

TEST(TapToStart, OnlyTheFirstJoystickTouchStartsTheGame) {
    sk::World world;
    auto* started = MakeAsset<GameEvent>(world, "OnGameStarted");
    auto* flag = MakeAsset<BoolValue>(world, "GameStarted");
    int raised = 0, flagWrites = 0;
    sk::Connection onRaise = started->OnRaise.Add([&] { ++raised; });
    sk::Connection onWrite = flag->MyValueChanged.Add([&](bool) { ++flagWrites; });
    auto* stick = world.CreateGameObject("Joystick")->AddComponent<sk::Joystick>();
    sk::GameObject* prompt = world.CreateGameObject("Prompt");
    auto* tap = prompt->AddComponent<TapToStart>();
    tap->gameStarted = started;
    tap->gameStartedBool = flag;
    world.RunFrames(1);
    EXPECT_FALSE(flag->Value);
    stick->ONPointerDownEvent.Invoke();
    EXPECT_TRUE(flag->Value);
    EXPECT_FALSE(prompt->activeSelf());
    // The event is raised again with the prompt already inactive, so the counts below prove that
    // the handler ignores a later touch rather than merely hiding the prompt.
    stick->ONPointerDownEvent.Invoke();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(flagWrites, 1);
}

TEST(TapToStart, TheTutorialHandGoesOnceOnboardingIsDone) {
    // The values lie below, at and above the threshold: 0 keeps the hand, 1 already hides it, and
    // 3 shows that later stages do too.
    for (int onboarding : {0, 1, 3}) {
        SCOPED_TRACE(onboarding);
        sk::World world;
        auto* progress = MakeAsset<IntValue>(world, "Onboarding");
        progress->Value = onboarding;
        sk::GameObject* hand = world.CreateGameObject("Hand");
        auto* tap = world.CreateGameObject("Prompt")->AddComponent<TapToStart>();
        tap->onboarding = progress;
        tap->instructionHand = hand;
        world.RunFrames(1);
        EXPECT_EQ(hand->activeSelf(), onboarding < 1);
    }
}

TEST(DragInstructions, FigureEightChangesLapAboutEveryPiSeconds) {
    sk::World world;
    sk::GameObject* hand = world.CreateGameObject("Hand");
    hand->transform()->setPosition({100, 200, 0});
    auto* drag = hand->AddComponent<DragInstructions>();
    world.RunFrames(1, 0.01f);
    // At phase ~0 the hand sits scaleZ to the right of the pivot.
    EXPECT_NEAR(hand->transform()->position().x, 100 + 3, 0.1f);
    EXPECT_NEAR(hand->transform()->position().y, 200, 0.1f);
    double firstToggle = -1, secondToggle = -1;
    bool was = drag->isInverted();
    // Per lap (plain, mirrored) the leftmost and rightmost x, and the longest step of a frame.
    float lowest[2] = {1e9f, 1e9f}, highest[2] = {-1e9f, -1e9f}, longestStep = 0;
    sk::Vector3 last = hand->transform()->position();
    // The 800 steps last 8 s, enough for two changes about 3.14 s apart, and the loop ends at the
    // second one.
    for (int i = 0; i < 800 && secondToggle < 0; ++i) {
        world.Step(0.01f);
        if (drag->isInverted() != was) {
            was = drag->isInverted();
            (firstToggle < 0 ? firstToggle : secondToggle) = world.clock().frameTime;
        }
        const sk::Vector3 at = hand->transform()->position();
        // The sample is filed after the change has been noted, so a frame that switches laps
        // counts toward the new lap.
        const int lap = drag->isInverted() ? 1 : 0;
        lowest[lap] = std::min(lowest[lap], at.x);
        highest[lap] = std::max(highest[lap], at.x);
        longestStep = std::max(longestStep, glm::length(at - last));
        last = at;
    }
    // Without a second change the time stays at -1 and the difference below would mean nothing, so
    // the test stops here.
    ASSERT_GT(secondToggle, 0);
    // The gap between two changes is measured, not the time to the first, so the phase at the
    // start does not matter. Changes fall on whole frames of 0.01 s, which the tolerance allows
    // for.
    EXPECT_NEAR(secondToggle - firstToggle, 3.14, 0.03);
    // The plain lap runs round the pivot, the mirrored one 2 * scaleZ further right; they meet
    // where the hand crosses over, so it never jumps.
    EXPECT_NEAR(lowest[0], 100 - 3, 0.1f);
    EXPECT_NEAR(highest[0], 100 + 3, 0.1f);
    EXPECT_NEAR(lowest[1], 100 + 3, 0.1f);
    EXPECT_NEAR(highest[1], 100 + 9, 0.1f);
    // A lap covers 6 units in x and back in about 3.14 s, roughly 0.04 a frame on average. The
    // limit leaves room for the faster stretches but catches a break in the path.
    EXPECT_LT(longestStep, 0.2f) << "the hand jumped between frames";
}

TEST(DragInstructions, TheHandCirclesItsPlaceInItsParentWhereverTheParentIsLaidOutLater) {
    // As on a canvas laid out only after the scene's components have started.
    sk::World world;
    sk::GameObject* canvas = world.CreateGameObject("Canvas");
    sk::GameObject* hand = world.CreateGameObject("Hand");
    hand->transform()->SetParent(canvas->transform(), false);
    hand->transform()->setLocalPosition({10, 20, 0});
    auto* drag = hand->AddComponent<DragInstructions>();
    // A plain circle keeps a single centre; the mirrored lap would shift it sideways and break the
    // bounds below.
    drag->isFigure8 = false;
    world.RunFrames(1, 0.01f);
    // Moved and shrunk after the hand has started. The centre goes from (10, 20) to (270 + 5, 480
    // + 10) and the radii halve from 3 and 2 to 1.5 and 1, so a hand that had stored its world
    // position at the start would fail at once.
    canvas->transform()->setPosition({270, 480, 0});
    canvas->transform()->setLocalScale({0.5f, 0.5f, 1});
    for (int i = 0; i < 200; ++i) {
        world.Step(0.01f);
        const sk::Vector3 at = hand->transform()->position();
        ASSERT_NEAR(at.x, 270 + 0.5f * 10, 0.5f * 3 + 0.01f) << "after " << i << " steps";
        ASSERT_NEAR(at.y, 480 + 0.5f * 20, 0.5f * 2 + 0.01f) << "after " << i << " steps";
    }
}

TEST(DragInstructions, StartingPhases) {
    struct Case {
        bool px, nx, pz;
        float phase;
    };
    // Each row clears the flag that won in the row before, which fixes the priority: positive X
    // beats negative X, which beats positive Z, and with none set the phase is 0.
    for (const Case c : {Case{true, true, true, 4.71f}, Case{false, true, true, 1.57f},
                         Case{false, false, true, 3.14f}, Case{false, false, false, 0}}) {
        sk::World world;
        auto* drag = world.CreateGameObject("Hand")->AddComponent<DragInstructions>();
        drag->isLinkOffsetScalePositiveX = c.px;
        drag->isLinkOffsetScaleNegativeX = c.nx;
        drag->isLinkOffsetScalePositiveZ = c.pz;
        // At speed 0 the frame that starts the component does not advance the phase, so the
        // starting value can be compared exactly.
        drag->speed = 0;
        world.RunFrames(1);
        EXPECT_FLOAT_EQ(drag->phase(), c.phase);
    }
}

// A player with a mover and an input handler but no weapon: a shot is counted when OnInputUpAction
// fires. Automatic fire is controlled through the ready asset, as MyValue both sets the value and
// tells its listeners.
class AutoFire : public ::testing::Test {
protected:
    void SetUp() override {
        sk::InputSystem::Install(world);
        ready = MakeAsset<BoolValue>(world, "AutoShootReady");
        haptic = MakeAsset<GameEvent>(world, "OnHapticRequest");
        // Sums the levels instead of counting calls, so the sum equals the number of shots only if
        // they request level 1 on average.
        onHaptic = haptic->OnRaiseInt.Add([this](int32_t level) { hapticLevels += level; });
        root = world.CreateGameObject("Player");
        mover = root->AddComponent<JoystickPlayerExample>();
        input = root->AddComponent<PlayerInputHandler>();
        input->autoShootReady = ready;
        input->OnHapticRequest = haptic;
        onShot = input->OnInputUpAction.Add([this] { shotTimes.push_back(world.clock().frameTime); });
    }
    sk::World world;
    BoolValue* ready = nullptr;
    GameEvent* haptic = nullptr;
    sk::GameObject* root = nullptr;
    JoystickPlayerExample* mover = nullptr;
    PlayerInputHandler* input = nullptr;
    std::vector<double> shotTimes;
    int hapticLevels = 0;
    // Declared last so that they are destroyed first, before the list their callback fills and
    // before the world.
    sk::Connection onHaptic, onShot;
};

TEST_F(AutoFire, FirstShotWaitsHalfASecondThenFollowsTheRate) {
    input->SetFirerate(0.2f);
    world.RunSeconds(1.0f, 0.01f);
    EXPECT_TRUE(shotTimes.empty());
    const double readyAt = world.clock().frameTime;
    ready->MyValue(true);
    // The first shot is due at about 0.5 s, the next at 0.7, 0.9 and 1.1, so at least three fit
    // in.
    world.RunSeconds(1.21f, 0.01f);
    ASSERT_GE(shotTimes.size(), 3u);
    EXPECT_GT(shotTimes[0] - readyAt, 0.49);
    EXPECT_LT(shotTimes[0] - readyAt, 0.52);
    // A shot happens on a frame, so an interval may be off by one step of 0.01 s.
    for (size_t i = 1; i < shotTimes.size(); ++i) EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 0.2, 0.011);
    EXPECT_EQ(hapticLevels, static_cast<int>(shotTimes.size()));
    // Losing readiness ends the fire at once, even in the frame where the next shot falls due.
    const size_t before = shotTimes.size();
    while (world.clock().frameTime + 0.01 <= shotTimes.back() + 0.2) world.RunFrames(1, 0.01f);
    // The loop above has run up to the last frame that is not past the due time. After a shot at
    // 1.1, for instance, it stops by 1.3, so readiness is lost just before the first frame that
    // lies beyond it.
    ready->MyValue(false);
    // Longer than two intervals of 0.2 s, so fire that went on would show.
    world.RunSeconds(0.45f, 0.01f);
    EXPECT_EQ(shotTimes.size(), before);
}

TEST_F(AutoFire, TheSwitchTurnsAutomaticFireIntoTaps) {
    auto* enabled = MakeAsset<BoolValue>(world, "AutoShootEnabled");
    input->autoShootEnabled = enabled;
    input->SetFirerate(0.1f);
    ready->MyValue(true);
    enabled->MyValue(false);
    world.RunSeconds(1.0f, 0.01f);
    EXPECT_TRUE(shotTimes.empty());
    // A tap on the arena (not on the joystick) asks for one shot.
    sk::InputSystem::Find(world)->FeedPointerDown(7, {10, 10});
    world.RunSeconds(0.5f, 0.01f);
    // The finger is never lifted, so holding it down must not repeat the shot.
    EXPECT_EQ(shotTimes.size(), 1u);
    enabled->MyValue(true);
    world.RunSeconds(0.5f, 0.01f);
    // Three more shots in half a second at a rate of 0.1 s: switching automatic fire back on
    // leaves no room for another half-second wait.
    EXPECT_GE(shotTimes.size(), 4u);
}

// A hazard knocks the fighter back; a second touch during the knock-back does not make it longer.
TEST_F(AutoFire, KnockBackPausesTheMoverForItsDurationAndRefusesASecond) {
    auto* hazard = world.CreateGameObject("SpikeBar")->AddComponent<KnockBackHandler>();
    hazard->knockBackDuration = 0.5f;
    hazard->knockBackForce = 5;
    auto* body = root->AddComponent<sk::Rigidbody>();
    // Without gravity, the velocities read below come from the knock alone.
    body->setUseGravity(false);
    input->pelvis = body;
    world.RunFrames(1);
    sk::Collision touch;
    touch.gameObject = root;
    auto touchFromTheLeft = [&] {
        // Rebuilt on each call because the body has moved since the last touch: the contact stays
        // one unit to its left, with the normal pointing right, so the push goes along positive x.
        touch.contacts = {{body->position() + sk::Vector3(-1, 0, 0), {1, 0, 0}}};
        hazard->OnCollisionEnter(touch);
    };
    touchFromTheLeft();
    // CanKnock reads true while a knock-back is running and false once it is over.
    EXPECT_TRUE(input->CanKnock()) << "busy being knocked back";
    EXPECT_TRUE(mover->stop);
    EXPECT_NEAR(body->velocity().x, 5, 1e-3f);
    world.RunSeconds(0.3f);
    // Zeroed so that a second push would show up as a velocity of 5 again.
    body->setVelocity(sk::Vector3(0));
    touchFromTheLeft();
    EXPECT_EQ(body->velocity(), sk::Vector3(0)) << "a second touch during the knock-back is refused";
    world.RunSeconds(0.1f);
    EXPECT_TRUE(mover->stop);
    // Now 0.6 s after the first touch. Its 0.5 s are over, but a pause restarted by the touch at
    // 0.3 s would last until 0.8 s, so the mover being free shows that the refused touch added
    // nothing.
    world.RunSeconds(0.2f);
    EXPECT_FALSE(mover->stop);
    EXPECT_FALSE(input->CanKnock());
    touchFromTheLeft();  // free again: taken
    EXPECT_TRUE(mover->stop);
    EXPECT_NEAR(body->velocity().x, 5, 1e-3f);
}

TEST_F(AutoFire, FingerMovementIsPassedOnUntilTheRoundIsOver) {
    std::vector<sk::Vector2> moves;
    sk::Connection onMove = input->OnInputUpdateAction.Add([&](sk::Vector2 v) { moves.push_back(v); });
    auto* fingers = sk::InputSystem::Find(world);
    world.RunFrames(1);
    fingers->FeedPointerDown(3, {100, 100});
    world.RunFrames(1);
    fingers->FeedPointerMove(3, {130, 90});
    world.RunFrames(1);
    ASSERT_FALSE(moves.empty());
    // The value passed on is the finger's travel in pixels, (130 - 100, 90 - 100), not its
    // position.
    EXPECT_EQ(moves.back(), sk::Vector2(30, -10));
    // The finger stays down and moves 30 pixels further, so only the end of the round can explain
    // that no move is passed on.
    input->OnRoundOver();
    const size_t before = moves.size();
    fingers->FeedPointerMove(3, {160, 90});
    world.RunFrames(2);
    EXPECT_EQ(moves.size(), before);
}

}  // namespace
}  // namespace game
