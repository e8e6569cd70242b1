#pragma once
// The start prompt: the first touch of the on-screen joystick starts the round, and the prompt
// goes away.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Joystick;
}  // namespace sk

namespace game {

class BoolValue;
class GameEvent;
class IntValue;

class TapToStart : public sk::Component {
    SK_OBJECT(TapToStart, sk::Component)
public:
    sk::Ref<GameEvent> gameStarted;
    sk::Ref<BoolValue> gameStartedBool;
    sk::Ref<IntValue> onboarding;
    sk::Ref<sk::GameObject> instructionHand;

    void GameStarted();

    void Start() override;

private:
    sk::Ref<sk::Joystick> joystick_;
    sk::CallbackId subscription_ = 0;
};

}  // namespace game
