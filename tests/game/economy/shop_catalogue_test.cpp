/*
 * Tests the rules of the shop on a small catalogue built in code: numbering, buying, restoring
 * ownership, delayed listeners and random unlocks. The fixture makes the pages and writes the name
 * of each raised event to a list. StartShop then hands the pages to a ShopData component and runs
 * a frame, in which items get their numbers and click actions, so tests that use either call it
 * first. Money, ownership, selection and the event list are then compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/shop_data.h"
#include "game/economy/shop_event.h"
#include "game/economy/shop_event_listener.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

// Two pages (3 and 4 items) sharing a balance, each with its selection and events, and a log
// of the events raised.
class Shop : public testing::CoreWorld {
protected:
    // Items are named by page and position, so Item12 is the third item of the second page. Once
    // the shop has started, the first page holds numbers 0 to 2 and the second 3 to 6.
    Shop() {
        coins = MakeInt("Coins");
        unlocked = world->assets().Create<UnlockedItemsScriptable>("UnlockedItems");
        for (int p = 0; p < 2; ++p) {
            auto* page = world->assets().Create<PageScriptable>("Page" + std::to_string(p));
            page->mySelectedItem = MakeInt("Selected" + std::to_string(p));
            page->S_OnItemUnlocked = world->assets().Create<ShopEvent>("Unlocked" + std::to_string(p));
            page->S_OnItemSelected = world->assets().Create<ShopEvent>("Selected" + std::to_string(p));
            page->currency = coins;
            for (int i = 0; i < 3 + p; ++i) {
                ShopItem item;
                item.Name = "Item" + std::to_string(p) + std::to_string(i);
                item.Price = 50;
                page->myItems.push_back(item);
            }
            page->S_OnItemUnlocked->OnRaiseShopItem.Add(page, [this](ShopItem* it) { events.push_back("unlocked " + it->Name); });
            page->S_OnItemSelected->OnRaiseShopItem.Add(page, [this](ShopItem* it) { events.push_back("selected " + it->Name); });
            pages.push_back(page);
        }
    }

    ShopData* StartShop() {
        auto* go = world->CreateGameObject("Shop");
        auto* shop = go->AddComponent<ShopData>();
        for (auto* p : pages) shop->myPages.emplace_back(p);
        shop->unlockedItems = unlocked;
        // The component starts in this frame, after its pages and unlock list have been set.
        world->RunFrames(1);
        return shop;
    }

    IntValue* coins;
    UnlockedItemsScriptable* unlocked;
    std::vector<PageScriptable*> pages;
    std::vector<std::string> events;
};

TEST_F(Shop, ItemsAreNumberedAcrossPagesInOrder) {
    StartShop();
    std::vector<int> ids;
    for (auto* p : pages)
        for (auto& it : p->myItems) ids.push_back(it.ID);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Shop, BuyingWithExactShortAndZeroBalance) {
    // An item is bought when the balance is at least the price: 50 against 50 leaves 0, 49 is
    // refused, and a free item passes with nothing in hand. A refusal changes no money, selection
    // or ownership and raises no event.
    struct Case {
        const char* what;
        int balance, price;
        bool bought;
        int balanceAfter;
    };
    const Case cases[] = {
        {"exact", 50, 50, true, 0},      {"one short", 49, 50, false, 49}, {"zero balance", 0, 50, false, 0},
        {"free item, zero balance", 0, 0, true, 0}, {"negative balance", -10, 50, false, -10},
    };
    StartShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopItem& item = pages[0]->myItems[1];
        // All cases use one item, so its lock, the selection and the event list must be put back
        // each time. Selection starts at 0 because the item's own number is 1.
        item.unlocked = false;
        item.Price = c.price;
        coins->Value = c.balance;
        pages[0]->mySelectedItem->Value = 0;
        events.clear();
        sk::LogCapture log;
        item.myOnClickedAction().Invoke();
        EXPECT_EQ(item.unlocked, c.bought);
        EXPECT_EQ(coins->Value, c.balanceAfter);
        EXPECT_EQ(pages[0]->mySelectedItem->Value, c.bought ? 1 : 0);
        const std::vector<std::string> expected =
            c.bought ? std::vector<std::string>{"unlocked Item01", "selected Item01"} : std::vector<std::string>{};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(log.Contains(sk::LogLevel::Info, "Not enough money"), !c.bought);
    }
}

TEST_F(Shop, AnOwnedItemIsOnlySelectedAndACustomItemIsGrantedFree) {
    StartShop();
    // Both items cost 50 and the balance is 10, so neither could be paid for. Buy on an owned item
    // only selects it, and Unlock grants without charging. The selection holds the number and not
    // the position: 3 + 2 = 5 here, and 3 + 0 = 3 for the granted item.
    ShopItem& owned = pages[1]->myItems[2];
    owned.unlocked = true;
    coins->Value = 10;
    owned.Buy();
    EXPECT_EQ(coins->Value, 10);
    EXPECT_EQ(pages[1]->mySelectedItem->Value, 5);
    EXPECT_EQ(events, std::vector<std::string>{"selected Item12"});

    events.clear();
    ShopItem& granted = pages[1]->myItems[0];
    granted.Unlock();
    EXPECT_TRUE(granted.unlocked);
    EXPECT_EQ(coins->Value, 10);
    EXPECT_EQ(pages[1]->mySelectedItem->Value, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Item10", "selected Item10"}));
}

TEST_F(Shop, TheSavedListRestoresOwnershipAndAnEmptyOneLocksEverything) {
    pages[0]->myItems[0].unlocked = true;  // the designer's flag
    auto* shop = StartShop();
    // The saved list is empty at the start, so even the flag set beforehand is cleared.
    for (auto* p : pages)
        for (auto& it : p->myItems) EXPECT_FALSE(it.unlocked) << it.Name;

    // Numbers 2 and 5 are the third item of each page. Number 6 is not in the list but keeps its
    // flag, so SetUnlockedItems called later only unlocks and never locks.
    unlocked->UnlockedItems = {2, 5};
    pages[1]->myItems[3].unlocked = true;  // set since the start: kept
    sk::LogCapture log;
    shop->SetUnlockedItems();
    EXPECT_TRUE(pages[0]->myItems[2].unlocked);
    EXPECT_TRUE(pages[1]->myItems[2].unlocked);
    EXPECT_TRUE(pages[1]->myItems[3].unlocked);
    EXPECT_FALSE(pages[0]->myItems[0].unlocked);
    EXPECT_EQ(shop->GetItemById(4), &pages[1]->myItems[1]);
    // Seven items use the numbers 0 to 6, so 7 is the first without an item and gives null and a
    // logged error.
    EXPECT_EQ(shop->GetItemById(7), nullptr);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "No such ID"));
}

TEST_F(Shop, TheUnlockedRecordKeepsEachNumberOnceInOrder) {
    unlocked->SetMyData({"UnlockedItems", "[2,2,5]"});
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5}));
    // Loading merges into the list instead of replacing it: 5 is already there, so only 7 is
    // added.
    unlocked->SetMyData({"UnlockedItems", "[5,7]"});
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5, 7}));
    const SaveDataHolder saved = unlocked->GetMyData();
    EXPECT_EQ(saved.name, "UnlockedItems");
    EXPECT_EQ(saved.jsondata, "[2,5,7]");
    // The list must be an array of whole numbers that fit in 32 bits. Cut down to that size,
    // 4294967296 would turn into 0 and 18446744073709551615 into -1, so both have to be refused.
    for (const char* bad : {"{\"UnlockedItems\":[1]}", "[1.5]", "[\"3\"]", "[4294967296]", "[18446744073709551615]", "nope"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(unlocked->SetMyData({"UnlockedItems", bad}));
        EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5, 7})) << "an unreadable record changes nothing";
    }
    unlocked->ResetMyData();
    EXPECT_TRUE(unlocked->UnlockedItems.empty());
}

TEST_F(Shop, ListenersAnswerNewestFirstAtOnceOrAfterTheirDelay) {
    StartShop();
    std::vector<std::string> heard;
    auto* go = world->CreateGameObject("Listeners");
    // Kept off while the listeners are set up, so that neither becomes active before it has its
    // event and delay.
    go->SetActive(false);
    auto* late = go->AddComponent<ShopEventListener>();
    late->Event = pages[0]->S_OnItemSelected;
    late->delay = 0.5f;
    auto* now = go->AddComponent<ShopEventListener>();
    now->Event = pages[0]->S_OnItemSelected;
    go->SetActive(true);
    // The call is bound by its name as text, so the spelling must match exactly.
    ASSERT_TRUE(late->OnRaiseShopItem.AddCall(unlocked, "AddToUnlcked"));
    ASSERT_TRUE(now->OnRaiseShopItem.AddCall(unlocked, "AddToUnlcked"));
    pages[0]->myItems[2].Unlock();
    // No time has passed yet, so only the listener without a delay has answered.
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2}));
    pages[0]->myItems[1].Unlock();
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 1}));
    // Emptying the list makes the late answers visible. After 0.4 seconds the half-second delay is
    // still running; after 0.6 both have arrived, as 2 and then 1, not as the last item twice.
    unlocked->UnlockedItems.clear();
    world->RunSeconds(0.4f);
    EXPECT_TRUE(unlocked->UnlockedItems.empty());
    world->RunSeconds(0.2f);
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 1})) << "the delayed answers carry their own items";
}

TEST_F(Shop, SettingUpTwiceRunsTheClickActionTwice) {
    auto* shop = StartShop();
    // StartShop has already set the items up, so this adds a second action to each click. The
    // first run pays 50 of the 100 and unlocks; the second finds the item owned and only selects
    // it, which makes three events.
    for (auto* p : pages) p->SetupItems();
    coins->Value = 100;
    pages[0]->myItems[0].myOnClickedAction().Invoke();
    EXPECT_EQ(coins->Value, 50) << "the first run buys, the second only selects";
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Item00", "selected Item00", "selected Item00"}));
    (void)shop;
}

TEST_F(Shop, RandomUnlocksDrawFromTheItemsThereAreAndComeRoundEveryFiveSeconds) {
    auto* shop = StartShop();
    shop->InvokeRandomUnlock();
    auto owned = [&] {
        int n = 0;
        for (auto& it : pages[0]->myItems) n += it.unlocked;
        return n;
    };
    EXPECT_EQ(owned(), 1);
    // The first draw came at once. These sixty seconds cover twelve more five-second rounds, and
    // the count must end at the page's three items.
    for (int i = 0; i < 12; ++i) world->RunSeconds(5.0f);
    EXPECT_EQ(owned(), 3) << "draws from the first page's three items only";

    pages[0]->myItems.clear();
    auto* other = world->CreateGameObject("Empty")->AddComponent<ShopData>();
    other->myPages.emplace_back(pages[0]);
    world->RunFrames(1);
    other->InvokeRandomUnlock();
    // Six seconds include one repeat as well as the immediate draw. The first shop is still
    // running on the same emptied page, so its repeat is covered too.
    world->RunSeconds(6.0f);
    EXPECT_TRUE(pages[0]->myItems.empty()) << "an empty first page grants nothing and does not fail";
}

}  // namespace
}  // namespace game
