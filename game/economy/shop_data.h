#pragma once
// The shop: numbers every item, restores the owned ones from the saved list, sets the pages'
// items up and announces the selected items (so the fighter is dressed); builds the shop's
// pages on request.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class IntValue;
class PageScriptable;
class ShopEvent;
class ShopManager;
class UnlockedItemsScriptable;
struct ShopItem;

class ShopData : public sk::Component {
    SK_OBJECT(ShopData, sk::Component)
public:
    std::vector<sk::Ref<PageScriptable>> myPages;
    sk::Ref<ShopManager> sm;
    sk::Ref<UnlockedItemsScriptable> unlockedItems;
    sk::Ref<ShopEvent> S_OnSelectedShopItem;
    std::vector<sk::Ref<IntValue>> SelectedItems;

    void Start() override;
    void SetIdsForShopItems();
    void SetUnlockedItems();
    ShopItem* GetItemById(int32_t id);
    void UnlockThisItem(int32_t id);
    void PopulateShop();
    // Grants a random item of the first page now and again every 5 seconds.
    void InvokeRandomUnlock();

private:
    sk::Routine RandomUnlockAgain();
};

}  // namespace game
