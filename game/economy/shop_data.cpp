/*
 * Prepares the shop's items at start and later turns them into pages of buttons. Start numbers the
 * items, marks the owned ones by those numbers, sets up the pages and then raises the event for
 * each selected item. PopulateShop passes pointers to the same items to the layout, so buttons and
 * data share one state. A separate timed loop unlocks random items of the first page.
 */
#include "game/economy/shop_data.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/value_assets.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/shop_event.h"
#include "game/economy/shop_manager.h"
#include "game/economy/unlocked_items_scriptable.h"

namespace game {

SK_REFLECT(ShopData) {
    SK_FIELDS(myPages, sm, unlockedItems, S_OnSelectedShopItem, SelectedItems);
    SK_METHODS(SetIdsForShopItems, SetUnlockedItems, UnlockThisItem, PopulateShop, InvokeRandomUnlock);
}

// The order matters: unlocking and GetItemById both look items up by the ids given first, and
// SetupItems clears callbacks, so it has to run before any button subscribes.
void ShopData::Start() {
    SetIdsForShopItems();
    SetUnlockedItems();
    for (auto& page : myPages)
        if (page) page->SetupItems();
    for (auto& value : SelectedItems)
        if (value && S_OnSelectedShopItem) S_OnSelectedShopItem->RaiseShopItem(GetItemById(value->Value));
}

void ShopData::SetIdsForShopItems() {
    // Numbering runs on across pages: pages of 3 and 2 items get 0 to 2 and 3 to 4. Saved ids
    // therefore depend on the order, and an item inserted early shifts the meaning of those after
    // it.
    int32_t id = 0;
    for (auto& page : myPages)
        if (page)
            for (ShopItem& item : page->myItems) item.ID = id++;
}

void ShopData::SetUnlockedItems() {
    sk::log::Info("Setting unlocked items");
    if (!unlockedItems) return;
    for (int32_t id : unlockedItems->UnlockedItems) UnlockThisItem(id);
    // Only an empty list locks everything; otherwise items not on the list keep the flag they
    // already have.
    if (unlockedItems->UnlockedItems.empty())
        for (auto& page : myPages)
            if (page)
                for (ShopItem& item : page->myItems) item.unlocked = false;
}

// Gives null for an unknown id, which Start passes on, so listeners of the selection event must
// accept a null item.
ShopItem* ShopData::GetItemById(int32_t id) {
    for (auto& page : myPages)
        if (page)
            for (ShopItem& item : page->myItems)
                if (item.ID == id) return &item;
    sk::log::Error("No such ID");
    return nullptr;
}

void ShopData::UnlockThisItem(int32_t id) {
    bool found = false;
    for (auto& page : myPages)
        if (page)
            for (ShopItem& item : page->myItems)
                if (item.ID == id) {
                    item.unlocked = true;
                    found = true;
                }
    if (!found) sk::log::Error("No such ID");
}

void ShopData::PopulateShop() {
    // The shop screen opens as a fresh panel: its page layout is found then.
    if (!sm) sm = world().FindObjectOfType<ShopManager>();
    if (ShopManager* manager = sm.get()) {
        for (auto& page : myPages) {
            if (!page) continue;
            // The buttons keep these pointers into myItems, so that vector must not grow or shrink
            // while they are in use.
            std::vector<IProduct*> products;
            for (ShopItem& item : page->myItems) products.push_back(&item);
            manager->MakePages(products);
        }
    }
    // The new buttons listen to the selected values: a write shows the selection.
    for (auto& page : myPages)
        if (page && page->mySelectedItem) page->mySelectedItem->MyValue(page->mySelectedItem->Value);
}

void ShopData::InvokeRandomUnlock() {
    // A first page shorter than twelve items draws from the items it has; an empty one grants
    // nothing, and the draw still comes round again.
    PageScriptable* first = myPages.empty() ? nullptr : myPages.front().get();
    const int count = first ? static_cast<int>(std::min<size_t>(first->myItems.size(), 12)) : 0;
    if (count > 0) first->myItems[static_cast<size_t>(sk::Random::Range(0, count))].Unlock();
    StartRoutine(RandomUnlockAgain());
}

// Waits once and calls back; InvokeRandomUnlock then starts a new routine, which keeps the draw
// repeating.
sk::Routine ShopData::RandomUnlockAgain() {
    co_await sk::Seconds(5);
    InvokeRandomUnlock();
}

}  // namespace game
