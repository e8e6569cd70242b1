/*
 * Connects one component to a GameEvent: it is registered from enable to disable, and a raise
 * invokes its response at once or through a routine that waits first.
 */
#include "game/core/game_event_listeners.h"

#include "engine/core/content_wiring.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

void GameEventListeners::OnEnable() {
    if (Event) Event->RegisterListener(this);
}

void GameEventListeners::OnDisable() {
    if (Event) Event->UnregisterListener(this);
}

void GameEventListeners::Raise() {
    // Zero or a negative delay answers within the call. With 0.5, each raise starts its own
    // routine, so two quick raises give two responses.
    if (delay > 0) {
        StartRoutine(DelayedResponse([this] { Response.Invoke(); }));
        return;
    }
    Response.Invoke();
}

// Taken by value, the callback lives in the coroutine frame through the wait; a reference would
// dangle once Raise returns.
sk::Routine GameEventListeners::DelayedResponse(OnDelay onDelay) {
    co_await sk::Seconds(delay);
    onDelay();
}

// --wiring and the content check follow events to the listeners that name them in "Event".
[[maybe_unused]] const bool kEventsWired =
    sk::RegisterEventKind({&GameEvent::StaticType, &GameEventListeners::StaticType, "Event"});

SK_REFLECT(GameEventListeners) {
    using L = GameEventListeners;
    SK_FIELDS(delay, Event, Response, ResponseVector3, ResponseInt, ResponseFloat, ResponseString, ResponseBool,
              ResponseSomeoneDied, ResponseIntValueSend, ResponseOnHealthHandlerChanged, ResponseOnPopupRequested,
              ResponseOnTransformRequested);
    // Raise is overloaded, so the signature spelled out here picks the member.
    t.method<void()>("Raise", &L::Raise);
    t.method<void(sk::Vector3)>("Raise", &L::Raise);
    t.method<void(int32_t)>("Raise", &L::Raise);
    t.method<void(float)>("Raise", &L::Raise);
    t.method<void(const std::string&)>("Raise", &L::Raise);
    t.method<void(bool)>("Raise", &L::Raise);
    t.method<void(sk::GameObject*, float)>("Raise", &L::Raise);
    t.method<void(FloatValue*, sk::Color)>("Raise", &L::Raise);
    t.method<void(IHealthHandler*)>("Raise", &L::Raise);
    t.method<void(int32_t, int32_t, sk::Vector3)>("Raise", &L::Raise);
    t.method<void(sk::Transform*)>("Raise", &L::Raise);
}

}  // namespace game
