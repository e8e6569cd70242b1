/*
 * Gives each payload kind that a GameEvent raises its own response list and its own Raise
 * overload. The event calls Raise with the bare payload, so the argument types alone decide which
 * list answers. Payload raises invoke their list inside the event's call, while the no-payload
 * raise may be put off by delay. OnEnable and OnDisable must stay paired, as they add this
 * listener to the event's list and take it out again.
 */
#pragma once
// A scene listener of one event: registered while enabled, it answers each raise with the
// designer-wired response list of that payload kind.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"

namespace game {

using EventVector3 = sk::ResponseList<sk::Vector3>;
using EventInt = sk::ResponseList<int32_t>;
using EventFloat = sk::ResponseList<float>;
using EventString = sk::ResponseList<std::string>;
using EventBool = sk::ResponseList<bool>;
using EventSomeoneDied = sk::ResponseList<sk::GameObject*, float>;
using EventOnIntValueSend = sk::ResponseList<FloatValue*, sk::Color>;
using EventOnHealthHandlerChanged = sk::ResponseList<IHealthHandler*>;
using EventOnPopuprequested_IntIntVec3 = sk::ResponseList<int32_t, int32_t, sk::Vector3>;
using EventOnTransformRequested_Transform = sk::ResponseList<sk::Transform*>;

using OnDelay = std::function<void()>;

class GameEventListeners : public sk::Component {
    SK_OBJECT(GameEventListeners, sk::Component)
public:
    // Seconds before the no-payload response; 0 or less answers at once.
    float delay = 0.0f;
    // May be empty, and then the listener registers nowhere. Keep it unchanged while enabled:
    // OnDisable unregisters from the event held at that moment, not from the one joined in
    // OnEnable.
    sk::Ref<GameEvent> Event;
    sk::ResponseList<> Response;
    EventVector3 ResponseVector3;
    EventInt ResponseInt;
    EventFloat ResponseFloat;
    EventString ResponseString;
    EventBool ResponseBool;
    EventSomeoneDied ResponseSomeoneDied;
    EventOnIntValueSend ResponseIntValueSend;
    EventOnHealthHandlerChanged ResponseOnHealthHandlerChanged;
    EventOnPopuprequested_IntIntVec3 ResponseOnPopupRequested;
    EventOnTransformRequested_Transform ResponseOnTransformRequested;

    void OnEnable() override;
    void OnDisable() override;

    // Each raise with a delay starts its own routine; it ends with this listener's object.
    void Raise();
    // The payload overloads ignore delay and respond before the event moves on to its next
    // listener.
    void Raise(sk::Vector3 position) { ResponseVector3.Invoke(position); }
    void Raise(int32_t value) { ResponseInt.Invoke(value); }
    void Raise(float value) { ResponseFloat.Invoke(value); }
    void Raise(const std::string& value) { ResponseString.Invoke(value); }
    // Pointers convert to bool, so a new pointer payload without its own overload could land here
    // instead of failing to compile.
    void Raise(bool value) { ResponseBool.Invoke(value); }
    void Raise(sk::GameObject* go, float respawnDelay) { ResponseSomeoneDied.Invoke(go, respawnDelay); }
    void Raise(FloatValue* value, sk::Color mycolor) { ResponseIntValueSend.Invoke(value, mycolor); }
    void Raise(IHealthHandler* healthHandler) { ResponseOnHealthHandlerChanged.Invoke(healthHandler); }
    void Raise(int32_t value, int32_t value2, sk::Vector3 position) {
        ResponseOnPopupRequested.Invoke(value, value2, position);
    }
    void Raise(sk::Transform* value) { ResponseOnTransformRequested.Invoke(value); }

private:
    sk::Routine DelayedResponse(OnDelay onDelay);
};

}  // namespace game
