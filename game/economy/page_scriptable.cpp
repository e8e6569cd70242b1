#include "game/economy/page_scriptable.h"

#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"
#include "game/economy/shop_event.h"

namespace game {

SK_REFLECT(PageScriptable) {
    SK_FIELDS(thisPageUnlockType, myItems, mySelectedItem, S_OnItemUnlocked, S_OnItemSelected, currency);
    // The shop sets its items up (numbers, unlocks, callbacks) when the game scene starts.
    t.reloadsAtSceneStart();
}

void PageScriptable::SetupItems() {
    // This must come before buttons are built: each subscribes only once, so clearing later would
    // leave it deaf to selection changes.
    if (mySelectedItem) mySelectedItem->MyValueChanged.Clear();
    for (ShopItem& item : myItems)
        item.SetMeUp(mySelectedItem.get(), S_OnItemUnlocked.get(), S_OnItemSelected.get(), thisPageUnlockType,
                     currency.get());
}

}  // namespace game
