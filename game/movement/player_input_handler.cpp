/*
 * Decides each frame whether the held gun fires, and relays finger input to the handlers of its
 * base. Finger callbacks only pass movement on or note a tap; the shot itself is always taken in
 * Update, where readiness, the firing interval and the settling delay are tested together.
 * Callbacks are registered once from Start and removed at round end or on disable.
 */
#include "game/movement/player_input_handler.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/movement/joystick_player_example.h"

namespace game {

SK_REFLECT(PlayerInputHandler) {
    SK_FIELDS(OnHapticRequest, autoShootReady, autoShootEnabled, firerate, pelvis, jpExample, shootDelay);
    SK_METHODS(OnRoundOver, SetFirerate);
}

void PlayerInputHandler::Start() {
    if (!jpExample) jpExample = GetComponentInChildren<JoystickPlayerExample>();
    Initialize();
}

void PlayerInputHandler::Initialize() {
    sk::InputSystem* input = sk::InputSystem::Find(world());
    // Both callbacks are registered together, so a non-zero updateId_ stands for the pair and
    // makes a repeated call do nothing.
    if (!input || updateId_) return;
    updateId_ = input->OnFingerUpdate.Add(this, [this](sk::Finger& f) { InputUpdateHandler(f); });
    downId_ = input->OnFingerDown.Add(this, [this](sk::Finger& f) { InputDownHandler(f); });
}

void PlayerInputHandler::InputUpdateHandler(sk::Finger& finger) { OnInputUpdateHandler(finger.screenDelta()); }

void PlayerInputHandler::InputDownHandler(sk::Finger& finger) {
    OnInputDownHandler(finger.screenDelta());
    // Fingers the joystick takes never get here, so this is a tap on the arena.
    if (!automatic()) manualShotAsked_ = true;
}

bool PlayerInputHandler::automatic() const { return !autoShootEnabled || autoShootEnabled->Value; }

void PlayerInputHandler::shoot(float now) {
    // Holds the earliest time of the next shot, so firerate is a gap in seconds: 0.3 means about
    // three shots a second, and a larger value fires more slowly.
    firerateCounter_ = now + firerate;
    if (OnHapticRequest) OnHapticRequest->Raise(int32_t{1});
    ++shots_;
    OnInputUPHandler();
}

void PlayerInputHandler::Update() {
    const float now = sk::Time::time();
    const bool ready = autoShootReady && autoShootReady->Value;
    const bool wanted = automatic() || manualShotAsked_;
    if (ready && wanted && firerateCounter_ < now && shootDelay < now) {
        shoot(now);
        manualShotAsked_ = false;
    }
    // Pushed ahead for as long as the aim is not ready, so readiness must hold for half a second
    // before the first shot. If it was last missing at 10.0, firing starts just after 10.5. A tap
    // made during that wait is kept, and is lost only if readiness drops.
    if (!ready) shootDelay = now + 0.5f;
    // A tap is a request for the next possible shot, not a queue of them.
    if (!ready) manualShotAsked_ = false;
}

void PlayerInputHandler::OnRoundOver() {
    roundDone_ = true;
    unsubscribe();
}

void PlayerInputHandler::OnDisable() {
    if (!roundDone_) unsubscribe();
}

void PlayerInputHandler::unsubscribe() {
    sk::InputSystem* input = sk::InputSystem::Find(world());
    if (input) {
        if (updateId_) input->OnFingerUpdate.Remove(updateId_);
        if (downId_) input->OnFingerDown.Remove(downId_);
    }
    // Zeroed even without an input system, so a later removal does nothing and Initialize can
    // register again.
    updateId_ = downId_ = 0;
}

sk::Rigidbody* PlayerInputHandler::GetMyRigidBody() { return pelvis.get(); }

void PlayerInputHandler::MyAction(float duration) { StartRoutine(NavAgentFollowNeck(duration)); }

// The mover is stopped before the wait and released after it, so joystick pushes and its speed
// limit are both off for the duration.
sk::Routine PlayerInputHandler::NavAgentFollowNeck(float duration) {
    knockingBack_ = true;
    if (jpExample) jpExample->stop = true;
    co_await sk::Seconds(duration);
    if (jpExample) jpExample->stop = false;
    knockingBack_ = false;
}

}  // namespace game
