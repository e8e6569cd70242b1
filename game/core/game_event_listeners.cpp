#include "game/core/game_event_listeners.h"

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
    if (delay > 0) {
        StartRoutine(DelayedResponse([this] { Response.Invoke(); }));
        return;
    }
    Response.Invoke();
}

sk::Routine GameEventListeners::DelayedResponse(OnDelay onDelay) {
    co_await sk::Seconds(delay);
    onDelay();
}

SK_REFLECT(GameEventListeners) {
    using L = GameEventListeners;
    t.field("delay", &L::delay);
    t.field("Event", &L::Event);
    t.field("Response", &L::Response);
    t.field("ResponseVector3", &L::ResponseVector3);
    t.field("ResponseInt", &L::ResponseInt);
    t.field("ResponseFloat", &L::ResponseFloat);
    t.field("ResponseString", &L::ResponseString);
    t.field("ResponseBool", &L::ResponseBool);
    t.field("ResponseSomeoneDied", &L::ResponseSomeoneDied);
    t.field("ResponseIntValueSend", &L::ResponseIntValueSend);
    t.field("ResponseOnHealthHandlerChanged", &L::ResponseOnHealthHandlerChanged);
    t.field("ResponseOnPopupRequested", &L::ResponseOnPopupRequested);
    t.field("ResponseOnTransformRequested", &L::ResponseOnTransformRequested);
    t.method("Raise", static_cast<void (L::*)()>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(sk::Vector3)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(int32_t)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(float)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(const std::string&)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(bool)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(sk::GameObject*, float)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(FloatValue*, sk::Color)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(IHealthHandler*)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(int32_t, int32_t, sk::Vector3)>(&L::Raise));
    t.method("Raise", static_cast<void (L::*)(sk::Transform*)>(&L::Raise));
}

}  // namespace game
