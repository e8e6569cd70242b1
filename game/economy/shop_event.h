#pragma once
// A shop event: carries a shop item (or nothing) to its scene listeners, newest first, then to
// its code callbacks, then raises its follow-up event empty.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/ref.h"

namespace game {

struct ShopItem;
class ShopEventListener;

class ShopEvent : public sk::Asset {
    SK_OBJECT(ShopEvent, sk::Asset)
public:
    std::string MethodToCall;  // designer note
    std::vector<sk::Ref<ShopEventListener>> listeners;
    sk::CallbackList<ShopItem*> OnRaiseShopItem;
    sk::CallbackList<> OnRaiseEmpty;
    bool methodSet = false;     // designer note
    int32_t lockedMethod = 0;   // designer note
    sk::Ref<ShopEvent> DefaultShopEventTOCall;

    void RegisterListener(ShopEventListener* listener);
    void UnregisterListener(ShopEventListener* listener);
    void RaiseShopItem(ShopItem* item);
    void RaiseEmpty();
    const std::string& GetMethodToCall() const { return MethodToCall; }

private:
    // Over the listeners registered when the raise began, newest first; one that leaves
    // during the walk is not called after it left.
    template <class F>
    void walk(F&& call);
    bool isRegistered(const ShopEventListener* listener) const;
    uint64_t listenersVersion_ = 0;
    bool raisingEmpty_ = false;
};

}  // namespace game
