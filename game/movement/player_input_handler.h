#pragma once
// The player's input side: passes finger movement on, fires the held gun by itself at the gun's
// rate while the aim is ready, and pauses the joystick mover during a knock-back. With the
// auto-shoot switch off, a tap outside the joystick fires instead (still only when ready).
#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"
#include "game/core/input_manager.h"

namespace sk {
struct Finger;
class Rigidbody;
}  // namespace sk

namespace game {

class BoolValue;
class GameEvent;
class JoystickPlayerExample;

class PlayerInputHandler : public InputManager, public IKnockable, public IFireRate {
    SK_OBJECT(PlayerInputHandler, InputManager)
public:
    sk::Ref<GameEvent> OnHapticRequest;
    sk::Ref<BoolValue> autoShootReady;
    // The on-screen auto-shoot switch; left empty, fire is always automatic.
    sk::Ref<BoolValue> autoShootEnabled;
    float firerate = 0.3f;
    sk::Ref<sk::Rigidbody> pelvis;
    sk::Ref<JoystickPlayerExample> jpExample;
    float shootDelay = 0.5f;

    void Initialize() override;
    void InputUpdateHandler(sk::Finger& finger);
    void InputDownHandler(sk::Finger& finger);
    void OnInputUpHandler(sk::Finger&) {}
    void OnRoundOver();

    sk::Rigidbody* GetMyRigidBody() override;
    void MyAction(float duration) override;
    bool CanKnock() override { return knockingBack_; }
    void SetFirerate(float value) override { firerate = value; }

    bool roundDone() const { return roundDone_; }
    bool knockingBack() const { return knockingBack_; }
    float firerateCounter() const { return firerateCounter_; }
    int shotsFired() const { return shots_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    sk::Routine NavAgentFollowNeck(float duration);
    void unsubscribe();
    bool automatic() const;
    void shoot(float now);

    bool roundDone_ = false;
    float firerateCounter_ = 0;
    bool knockingBack_ = false;
    bool manualShotAsked_ = false;
    int shots_ = 0;
    sk::CallbackId updateId_ = 0, downId_ = 0;
};

}  // namespace game
