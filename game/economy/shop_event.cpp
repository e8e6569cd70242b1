/*
 * Delivers a raise to the registered listeners, then to the code callbacks, then to the follow-up
 * event. Both kinds of raise go through walk, which works on a copy of the list so that listeners
 * may register or leave while being called. The version counter tells walk when the list has
 * changed.
 */
#include "game/economy/shop_event.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/economy/shop_event_listener.h"
#include "game/economy/shop_item.h"

namespace game {

SK_REFLECT(ShopEvent) {
    SK_FIELDS(MethodToCall, methodSet, lockedMethod, DefaultShopEventTOCall);
    SK_METHODS(RaiseEmpty);
}

void ShopEvent::RegisterListener(ShopEventListener* listener) {
    // A second registration is ignored, so a listener is called once per raise.
    if (!listener || isRegistered(listener)) return;
    listeners.emplace_back(listener);
    ++listenersVersion_;
}

void ShopEvent::UnregisterListener(ShopEventListener* listener) {
    auto it = std::find_if(listeners.begin(), listeners.end(), [&](const auto& l) { return l.get() == listener; });
    if (it == listeners.end()) return;
    listeners.erase(it);
    ++listenersVersion_;
}

bool ShopEvent::isRegistered(const ShopEventListener* listener) const {
    for (const auto& l : listeners)
        if (l.get() == listener) return true;
    return false;
}

template <class F>
void ShopEvent::walk(F&& call) {
    std::erase_if(listeners, [](const auto& l) { return !l; });
    std::vector<ShopEventListener*> snapshot;
    for (const auto& l : listeners) snapshot.push_back(l.get());
    const uint64_t version = listenersVersion_;
    // Membership is looked up only after a change. With A, B and C registered, C goes first; if it
    // removes B, the version differs, B is skipped and A is still called.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (listenersVersion_ == version || isRegistered(*it)) call(**it);
}

void ShopEvent::RaiseShopItem(ShopItem* item) {
    walk([&](ShopEventListener& l) { l.RaiseShopItem(item); });
    OnRaiseShopItem.Invoke(item);
    // The follow-up event does not receive the item.
    if (DefaultShopEventTOCall) DefaultShopEventTOCall->RaiseEmpty();
}

void ShopEvent::RaiseEmpty() {
    // A chain that comes back to an event already on it would never end: it stops there.
    if (raisingEmpty_) {
        sk::log::Error("Shop event \"{}\": its follow-up events run in a loop", name());
        return;
    }
    raisingEmpty_ = true;
    walk([](ShopEventListener& l) { l.RaiseEmpty(); });
    OnRaiseEmpty.Invoke();
    // The flag is still up here, so if A leads to B and B back to A, the second entry into A
    // stops.
    if (DefaultShopEventTOCall) DefaultShopEventTOCall->RaiseEmpty();
    raisingEmpty_ = false;
}

}  // namespace game
