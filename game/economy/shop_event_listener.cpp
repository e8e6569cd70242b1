/*
 * Passes a shop event's raises on to the wired response lists, directly or through one coroutine
 * that both raise methods share. Registration follows the component's enabled state and uses
 * whatever Event holds at that moment, so Event must stay the same between enabling and disabling.
 */
#include "game/economy/shop_event_listener.h"

#include "engine/core/content_wiring.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/economy/shop_event.h"
#include "game/economy/shop_item.h"

namespace game {

// Initialised for the side effect of the call; the constant itself is never read.
[[maybe_unused]] const bool kShopEventsWired =
    sk::RegisterEventKind({&ShopEvent::StaticType, &ShopEventListener::StaticType, "Event"});

SK_REFLECT(ShopEventListener) {
    SK_FIELDS(delay, Event, OnRaiseShopItem, OnRaiseEmpty, MethodToCall);
    SK_METHODS(RaiseEmpty);
}

void ShopEventListener::OnEnable() {
    if (Event) Event->RegisterListener(this);
}

void ShopEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(this);
}

void ShopEventListener::RaiseShopItem(ShopItem* item) {
    if (delay > 0) {
        StartRoutine(Delayed(item, false));
        return;
    }
    OnRaiseShopItem.Invoke(item);
}

void ShopEventListener::RaiseEmpty() {
    if (delay > 0) {
        // The flag picks the list after the wait, so a null item given to RaiseShopItem still
        // reaches OnRaiseShopItem.
        StartRoutine(Delayed(nullptr, true));
        return;
    }
    OnRaiseEmpty.Invoke();
}

// Items live in their page assets for the whole run, so the item is still there after the wait.
sk::Routine ShopEventListener::Delayed(ShopItem* item, bool empty) {
    co_await sk::Seconds(delay);
    if (empty) OnRaiseEmpty.Invoke();
    else OnRaiseShopItem.Invoke(item);
}

}  // namespace game
