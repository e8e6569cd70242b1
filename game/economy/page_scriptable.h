#pragma once
// One shop page: its items in display order and what they share (the balance, the page's
// selected item, the page's two events).
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "game/economy/shop_item.h"

namespace game {

class PageScriptable : public sk::Asset {
    SK_OBJECT(PageScriptable, sk::Asset)
public:
    UnlockType thisPageUnlockType = UnlockType::CurrencyUnlock;
    std::vector<ShopItem> myItems;
    sk::Ref<IntValue> mySelectedItem;
    sk::Ref<ShopEvent> S_OnItemUnlocked;
    sk::Ref<ShopEvent> S_OnItemSelected;
    sk::Ref<IntValue> currency;

    // Drops the selected value's callbacks (buttons of an earlier shop), then sets up every item.
    void SetupItems();
};

}  // namespace game
