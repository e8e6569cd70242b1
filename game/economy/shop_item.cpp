#include "game/economy/shop_item.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/core/value_assets.h"
#include "game/economy/shop_event.h"

namespace game {

// Only the designer's settings come from content; the rest is set up when the shop starts.
SK_REFLECT(ShopItem) { SK_FIELDS(ID, Name, Price, item, itemMat, icon, unlocked); }

IntValue* ShopItem::SelectedItem() const { return selectedItem.get(); }
void ShopItem::SelectedItem(IntValue* value) { selectedItem = value; }

void ShopItem::select() {
    if (selectedItem) selectedItem->MyValue(ID);
    if (S_OnItemSelected) S_OnItemSelected->RaiseShopItem(this);
}

void ShopItem::Buy() {
    if (unlocked) {
        select();
        return;
    }
    const int32_t balance = GlobalCUrrency ? GlobalCUrrency->Value : 0;
    // In 64 bits: a negative balance minus a large price must not wrap into "affordable".
    if (static_cast<int64_t>(balance) - Price < 0) {
        sk::log::Info("Not enough money");
        return;
    }
    if (GlobalCUrrency) GlobalCUrrency->MyValue(balance - Price);
    unlocked = true;
    if (selectedItem) selectedItem->MyValue(ID);
    if (S_OnItemUnlocked) S_OnItemUnlocked->RaiseShopItem(this);
    if (S_OnItemSelected) S_OnItemSelected->RaiseShopItem(this);
}

void ShopItem::Unlock() {
    if (unlocked) {
        select();
        return;
    }
    unlocked = true;
    if (selectedItem) selectedItem->MyValue(ID);
    if (S_OnItemUnlocked) S_OnItemUnlocked->RaiseShopItem(this);
    if (S_OnItemSelected) S_OnItemSelected->RaiseShopItem(this);
}

void ShopItem::SetMeUp(IntValue* selected, ShopEvent* OnUnlocked, ShopEvent* onSelected, UnlockType unlType,
                       IntValue* currency) {
    unlockType = unlType;
    selectedItem = selected;
    S_OnItemUnlocked = OnUnlocked;
    S_OnItemSelected = onSelected;
    GlobalCUrrency = currency;
    // The page's assets live for the whole run, like the item itself: the action is bound to
    // one of them, so it goes only if they do.
    const sk::Object* owner = selected ? static_cast<const sk::Object*>(selected)
                              : onSelected ? static_cast<const sk::Object*>(onSelected)
                                           : static_cast<const sk::Object*>(currency);
    if (!owner) {
        sk::log::Error("Shop item \"{}\": its page names no selected value, event or balance", Name);
        return;
    }
    if (unlType == UnlockType::CurrencyUnlock) myOnClickedAction(owner, [this] { Buy(); });
    else myOnClickedAction(owner, [this] { Unlock(); });
}

}  // namespace game
