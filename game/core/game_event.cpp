/*
 * Delivers a raise in two stages: walk passes the payload to the listeners, then the callback list
 * for that payload runs, so callbacks see whatever the listeners changed. Both stages run inside
 * the Raise call, apart from what a listener itself puts off. Registration may change during a
 * raise, and listenersVersion_ is how a running walk notices it.
 */
#include "game/core/game_event.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/core/game_event_listeners.h"

namespace game {

template <class... Args>
void GameEvent::walk(Args... args) {
    if (listeners.empty()) return;
    // Walking the live list by index would call a listener twice when others below it leave
    // during its response, so the walk runs over a snapshot instead.
    std::vector<GameEventListeners*> snapshot;
    snapshot.reserve(listeners.size());
    for (const auto& l : listeners) snapshot.push_back(l.get());
    // With A, B and C registered in that order, C runs first. If its response unregisters A, the
    // version differs from this copy: B is still found and runs, A is not found and is skipped.
    const uint64_t version = listenersVersion_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        GameEventListeners* listener = *it;
        // The membership test is a linear search, so it is made only after the version has
        // changed. It compares addresses, so a listener that has left is not dereferenced.
        if (!listener || (listenersVersion_ != version && !isRegistered(listener))) continue;
        listener->Raise(args...);
    }
}

bool GameEvent::isRegistered(const GameEventListeners* listener) const {
    for (const auto& l : listeners)
        if (l.get() == listener) return true;
    return false;
}

void GameEvent::Raise() {
    walk();
    OnRaise.Invoke();
}

void GameEvent::Raise(sk::Vector3 position) {
    walk(position);
    OnRaiseVector3.Invoke(position);
}

void GameEvent::Raise(int32_t value) {
    walk(value);
    OnRaiseInt.Invoke(value);
}

void GameEvent::Raise(float value) {
    walk(value);
    OnRaiseFloat.Invoke(value);
}

void GameEvent::Raise(const std::string& value) {
    // The explicit argument keeps the string a reference; deduction would make Args std::string
    // and copy it.
    walk<const std::string&>(value);
    OnRaiseString.Invoke(value);
}

void GameEvent::Raise(bool value) {
    walk(value);
    OnRaiseBool.Invoke(value);
}

void GameEvent::Raise(sk::GameObject* go, float respawnDelay) {
    walk(go, respawnDelay);
    OnSomeoneDied.Invoke(go, respawnDelay);
}

void GameEvent::Raise(FloatValue* value, sk::Color mycolor) {
    walk(value, mycolor);
    OnRaiseIntValue.Invoke(value, mycolor);
}

void GameEvent::Raise(IHealthHandler* healthHandler) {
    walk(healthHandler);
    OnHealthHandlerChanged.Invoke(healthHandler);
}

void GameEvent::Raise(int32_t value, int32_t value2, sk::Vector3 position) {
    walk(value, value2, position);
    OnPopupRequested.Invoke(value, value2, position);
}

void GameEvent::RaiseTransform(sk::Transform* value) {
    walk(value);
    OnTransformRequested.Invoke(value);
}

// A second registration is ignored, so a listener answers a raise once. Appending keeps the oldest
// first, which the reverse walk relies on.
void GameEvent::RegisterListener(GameEventListeners* listener) {
    if (isRegistered(listener)) return;
    listeners.push_back(listener);
    ++listenersVersion_;
}

void GameEvent::UnregisterListener(GameEventListeners* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    listeners.erase(it);
    ++listenersVersion_;
}

SK_REFLECT(GameEvent) {
    using E = GameEvent;
    // The signature in angle brackets picks the overload; the name Raise alone would be ambiguous.
    t.method<void()>("Raise", &E::Raise);
    t.method<void(sk::Vector3)>("Raise", &E::Raise);
    t.method<void(int32_t)>("Raise", &E::Raise);
    t.method<void(float)>("Raise", &E::Raise);
    t.method<void(const std::string&)>("Raise", &E::Raise);
    t.method<void(bool)>("Raise", &E::Raise);
    t.method<void(sk::GameObject*, float)>("Raise", &E::Raise);
    t.method<void(FloatValue*, sk::Color)>("Raise", &E::Raise);
    t.method<void(IHealthHandler*)>("Raise", &E::Raise);
    t.method<void(int32_t, int32_t, sk::Vector3)>("Raise", &E::Raise);
    SK_METHODS(RaiseTransform);
}

}  // namespace game
