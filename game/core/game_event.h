#pragma once
// An event asset: components raise it, the registered listeners answer, newest first, and the
// event's own callback list of that payload kind runs after them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class GameEventListeners;
class FloatValue;
class IHealthHandler;

class GameEvent : public sk::Asset {
    SK_OBJECT(GameEvent, sk::Asset)
public:
    // Registered listeners, each once; weak, so a listener that vanished is skipped.
    std::vector<sk::Ref<GameEventListeners>> listeners;
    sk::CallbackList<> OnRaise;
    sk::CallbackList<sk::Vector3> OnRaiseVector3;
    sk::CallbackList<int32_t> OnRaiseInt;
    sk::CallbackList<float> OnRaiseFloat;
    sk::CallbackList<std::string> OnRaiseString;
    sk::CallbackList<bool> OnRaiseBool;
    sk::CallbackList<sk::GameObject*, float> OnSomeoneDied;
    sk::CallbackList<FloatValue*, sk::Color> OnRaiseIntValue;
    sk::CallbackList<IHealthHandler*> OnHealthHandlerChanged;
    sk::CallbackList<int32_t, int32_t, sk::Vector3> OnPopupRequested;
    sk::CallbackList<sk::Transform*> OnTransformRequested;

    void Raise();
    void Raise(sk::Vector3 position);
    void Raise(int32_t value);
    void Raise(float value);
    void Raise(const std::string& value);
    // Without it a string literal would pick the bool overload.
    void Raise(const char* value) { Raise(std::string(value)); }
    void Raise(bool value);
    void Raise(sk::GameObject* go, float respawnDelay);
    void Raise(FloatValue* value, sk::Color mycolor);
    void Raise(IHealthHandler* healthHandler);
    void Raise(int32_t value, int32_t value2, sk::Vector3 position);
    void RaiseTransform(sk::Transform* value);

    void RegisterListener(GameEventListeners* listener);
    void UnregisterListener(GameEventListeners* listener);

private:
    // Newest first over the listeners registered when the raise began; one that leaves during
    // the walk is not called after it left, and one that joins waits for the next raise.
    template <class... Args>
    void walk(Args... args);
    bool isRegistered(const GameEventListeners* listener) const;
    uint64_t listenersVersion_ = 0;
};

}  // namespace game
