#pragma once
// The input side of a fighter; the player's and the opponents' handlers derive from it.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class InputManager : public sk::Component {
    SK_OBJECT(InputManager, sk::Component)
public:
    // Finger movement since the previous frame, in pixels.
    sk::CallbackList<sk::Vector2> OnInputUpdateAction;
    sk::CallbackList<sk::Vector2> OnInputDownAction;
    // The fire command: a held weapon subscribes its shot here.
    sk::CallbackList<> OnInputUpAction;

    virtual void Initialize() {}
    void OnInputUpdateHandler(sk::Vector2 v) { OnInputUpdateAction.Invoke(v); }
    void OnInputDownHandler(sk::Vector2 v) { OnInputDownAction.Invoke(v); }
    // Fires the held weapon; without one nothing happens.
    void OnInputUPHandler() { OnInputUpAction.Invoke(); }
};

}  // namespace game
