/*
 * Builds a two-page shop in a bare world and drives it through item clicks, direct purchases, the
 * saved list and raised events. Starting ShopData gives the items their numbers and click actions;
 * a click then checks ownership, unlock type and balance, writes the item's number into the page's
 * selection and raises the page's events. Those events are recorded in two ways: the fixture's
 * callbacks write to `events`, while listeners made by Listen write to a vector of the test's own.
 * Page 0 holds numbers 0 to 2 and page 1 holds 3 to 6, which the expected values below rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/shop_data.h"
#include "game/economy/shop_event.h"
#include "game/economy/shop_event_listener.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "tests/game/core/core_fixture.h"

namespace game {

// Answers a shop listener by name, as designers wire it, and writes down who heard what.
class ShopHeard : public sk::Component {
    SK_OBJECT(ShopHeard, sk::Component)
public:
    // Points at a vector owned by the test. It must be set before the first answer and must
    // outlive the last one, delayed answers included.
    std::vector<std::string>* log = nullptr;
    void Item(ShopItem* item) { log->push_back(gameObject()->name() + " " + (item ? item->Name : "nothing")); }
    void Empty() { log->push_back(gameObject()->name() + " empty"); }
};
// Listeners are wired to these methods by name, so both have to be listed here for the AddCall
// lines in Listen to find them.
SK_REFLECT(ShopHeard) { SK_METHODS(Item, Empty); }

namespace {

// A listener on its own object named `name`, answering `event` into `heard`.
ShopEventListener* Listen(sk::World& world, const char* name, ShopEvent* event, float delay,
                          std::vector<std::string>& heard) {
    auto* go = world.CreateGameObject(name);
    // Inactive while it is being wired: registration happens on activation, and by then the event,
    // delay and calls must be in place.
    go->SetActive(false);
    auto* recorder = go->AddComponent<ShopHeard>();
    recorder->log = &heard;
    auto* l = go->AddComponent<ShopEventListener>();
    l->Event = event;
    l->delay = delay;
    EXPECT_TRUE(l->OnRaiseShopItem.AddCall(recorder, "Item"));
    EXPECT_TRUE(l->OnRaiseEmpty.AddCall(recorder, "Empty"));
    go->SetActive(true);  // registers
    return l;
}

// Two pages (3 and 4 items) sharing a balance, each with its selection and events, and a log
// of the events raised.
class Shop : public testing::CoreWorld {
protected:
    // Pages are filled here but not started, so a test can still change flags or the unlock type
    // before it calls StartShop.
    Shop() {
        coins = MakeInt("Coins");
        unlocked = world->assets().Create<UnlockedItemsScriptable>("UnlockedItems");
        for (int p = 0; p < 2; ++p) {
            auto* page = world->assets().Create<PageScriptable>("Page" + std::to_string(p));
            page->mySelectedItem = MakeInt("Selected" + std::to_string(p));
            page->S_OnItemUnlocked = world->assets().Create<ShopEvent>("Unlocked" + std::to_string(p));
            // Has the same asset name as the page's selection value above, but is of another type.
            page->S_OnItemSelected = world->assets().Create<ShopEvent>("Selected" + std::to_string(p));
            page->currency = coins;
            // Page 0 gets Item00 to Item02 and page 1 gets Item10 to Item13: the first digit is
            // the page, the second the place on it.
            for (int i = 0; i < 3 + p; ++i) {
                ShopItem item;
                item.Name = "Item" + std::to_string(p) + std::to_string(i);
                item.Price = 50;
                page->myItems.push_back(item);
            }
            // These callbacks sit directly on the events, without a listener object, so `events`
            // shows the order in which unlocks and selections were raised.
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
        // One frame lets ShopData start; the tests count on item numbers and click actions from
        // here on.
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
    // Numbering does not restart on the second page, so a number alone identifies an item across
    // the shop.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Shop, BuyingWithExactShortAndZeroBalance) {
    struct Case {
        const char* what;
        int balance, price;
        bool bought;
        int balanceAfter;
    };
    // The rule is balance >= price: 50 against 50 buys and leaves 0, 49 against 50 is refused, and
    // a free item goes through with 0 coins. A refusal leaves the balance as it was, even a
    // negative one.
    const Case cases[] = {
        {"exact", 50, 50, true, 0},      {"one short", 49, 50, false, 49}, {"zero balance", 0, 50, false, 0},
        {"free item, zero balance", 0, 0, true, 0}, {"negative balance", -10, 50, false, -10},
    };
    StartShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopItem& item = pages[0]->myItems[1];
        // The cases share one item, so ownership, price, balance, selection and recorded events
        // are all set anew; otherwise a purchase in one case would turn the next into a mere
        // selection.
        item.unlocked = false;
        item.Price = c.price;
        coins->Value = c.balance;
        // The selection starts on another item, so a 1 afterwards, the number of Item01, must come
        // from this click.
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
    pages[1]->thisPageUnlockType = UnlockType::CustomUnlock;
    StartShop();
    ShopItem& owned = pages[1]->myItems[2];
    owned.unlocked = true;
    coins->Value = 10;
    // Item12 is number 3 + 2 = 5. With 10 coins against a price of 50 a purchase would be refused,
    // so the selection shows that ownership is looked at before the balance.
    owned.Buy();
    EXPECT_EQ(coins->Value, 10);
    EXPECT_EQ(pages[1]->mySelectedItem->Value, 5);
    EXPECT_EQ(events, std::vector<std::string>{"selected Item12"});

    // A page of items unlocked elsewhere (by rewards, not coins): a tap grants its item free,
    // whatever it costs and whatever the balance.
    events.clear();
    ShopItem& granted = pages[1]->myItems[0];
    // Checks the test's own set-up: the item must cost more than the balance, or an ordinary
    // purchase could pass for a grant.
    ASSERT_GT(granted.Price, coins->Value);
    granted.myOnClickedAction().Invoke();
    EXPECT_TRUE(granted.unlocked);
    EXPECT_EQ(coins->Value, 10);
    EXPECT_EQ(pages[1]->mySelectedItem->Value, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked Item10", "selected Item10"}));
}

TEST_F(Shop, TheSavedListRestoresOwnershipAndAnEmptyOneLocksEverything) {
    pages[0]->myItems[0].unlocked = true;  // the designer's flag
    auto* shop = StartShop();
    // The saved list is empty at the start and overrules the flag set on Item00 above.
    for (auto* p : pages)
        for (auto& it : p->myItems) EXPECT_FALSE(it.unlocked) << it.Name;

    // Numbers run across pages: 2 is the third item of page 0, and 5 is the third of page 1, since
    // 3 + 2 = 5.
    unlocked->UnlockedItems = {2, 5};
    pages[1]->myItems[3].unlocked = true;  // set since the start: kept
    sk::LogCapture log;
    // This second call adds what the list names without locking the rest: Item13 is number 6, is
    // not listed, and still stays unlocked.
    shop->SetUnlockedItems();
    EXPECT_TRUE(pages[0]->myItems[2].unlocked);
    EXPECT_TRUE(pages[1]->myItems[2].unlocked);
    EXPECT_TRUE(pages[1]->myItems[3].unlocked);
    EXPECT_FALSE(pages[0]->myItems[0].unlocked);
    EXPECT_EQ(shop->GetItemById(4), &pages[1]->myItems[1]);
    // Seven items take the numbers 0 to 6, so 7 is the first without an item; the answer is null
    // together with a logged error.
    EXPECT_EQ(shop->GetItemById(7), nullptr);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "No such ID"));
}

TEST_F(Shop, TheUnlockedRecordKeepsEachNumberOnceInOrder) {
    // Loading merges into what is already held instead of replacing it: [2,2,5] gives 2 and 5, and
    // [5,7] then adds just the 7.
    unlocked->SetMyData({"UnlockedItems", "[2,2,5]"});
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5}));
    unlocked->SetMyData({"UnlockedItems", "[5,7]"});
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5, 7}));
    const SaveDataHolder saved = unlocked->GetMyData();
    EXPECT_EQ(saved.name, "UnlockedItems");
    EXPECT_EQ(saved.jsondata, "[2,5,7]");
    struct Bad {
        const char* text;
        const char* why;  // as the log gives it
    };
    // The two large numbers are 2^32 and 2^64 - 1. Cut down to 32 bits they would turn into 0 and
    // -1, which look like ordinary whole numbers, so the range has to be checked before
    // converting.
    for (const Bad& bad : {Bad{"{\"UnlockedItems\":[1]}", "expected an array of item numbers"},
                           Bad{"[1.5]", "expected 32-bit whole numbers, found 1.5"}, Bad{"[\"3\"]", "expected 32-bit whole numbers, found \"3\""},
                           Bad{"[4294967296]", "expected 32-bit whole numbers, found 4294967296"},
                           Bad{"[18446744073709551615]", "expected 32-bit whole numbers, found 18446744073709551615"}, Bad{"nope", "not valid JSON"}}) {
        SCOPED_TRACE(bad.text);
        sk::LogCapture log;
        EXPECT_FALSE(unlocked->SetMyData({"UnlockedItems", bad.text}));
        EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 5, 7})) << "an unreadable record changes nothing";
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, std::string("cannot be read as UnlockedItems (") + bad.why));
    }
    unlocked->ResetMyData();
    EXPECT_TRUE(unlocked->UnlockedItems.empty());
}

TEST_F(Shop, ListenersAnswerNewestFirstAtOnceOrAfterTheirDelay) {
    StartShop();
    std::vector<std::string> heard;
    ShopEvent* selected = pages[0]->S_OnItemSelected.get();
    Listen(*world, "oldest", selected, 0, heard);
    ShopEventListener* late = Listen(*world, "late", selected, 0.5f, heard);
    Listen(*world, "newest", selected, 0, heard);
    // The late listener also writes to the unlocked record, so the test can see that the delay
    // holds back each of its calls, not just the recorder's. The method name must be spelt exactly
    // as here to be found.
    ASSERT_TRUE(late->OnRaiseShopItem.AddCall(unlocked, "AddToUnlcked"));
    // Unlocking also selects, which raises the event listened to. Two unlocks with no frame
    // between them leave two answers waiting in the same listener, and the second must not
    // overwrite the item of the first.
    pages[0]->myItems[2].Unlock();
    pages[0]->myItems[1].Unlock();
    EXPECT_EQ(heard, (std::vector<std::string>{"newest Item02", "oldest Item02", "newest Item01", "oldest Item01"}));
    // 0.4 seconds is still short of the 0.5 second delay; the further 0.2 below brings the total
    // to 0.6 and releases both answers.
    world->RunSeconds(0.4f);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_TRUE(unlocked->UnlockedItems.empty());
    world->RunSeconds(0.2f);
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 4, heard.end()), (std::vector<std::string>{"late Item02", "late Item01"}))
        << "the delayed answers carry their own items";
    // The record keeps the order of arrival and is not sorted: 2 was unlocked before 1.
    EXPECT_EQ(unlocked->UnlockedItems, (std::vector<int32_t>{2, 1}));
}

// After its listeners, an event raises its follow-up (empty), which raises its own, along the
// chain; a chain that comes back to itself stops there with an error instead of running forever.
TEST_F(Shop, AnEventRaisesItsFollowUpChainOnceEach) {
    std::vector<std::string> heard;
    std::vector<ShopEvent*> chain;
    for (const char* name : {"Bought", "Thanks", "Confetti"}) {
        auto* e = world->assets().Create<ShopEvent>(name);
        Listen(*world, name, e, 0, heard);
        // Links each new event behind the one before it, giving Bought -> Thanks -> Confetti.
        if (!chain.empty()) chain.back()->DefaultShopEventTOCall = e;
        chain.push_back(e);
    }
    ShopItem item;
    item.Name = "Cap";
    chain[0]->RaiseShopItem(&item);
    // The item reaches the listeners of the first event alone; the follow-ups are raised without
    // one.
    EXPECT_EQ(heard, (std::vector<std::string>{"Bought Cap", "Thanks empty", "Confetti empty"}));

    heard.clear();
    chain.back()->DefaultShopEventTOCall = chain[1];  // Thanks -> Confetti -> Thanks
    sk::LogCapture log;
    chain[0]->RaiseShopItem(&item);
    // The loop adds no second answer: the chain stops when it comes back to Thanks, and that is
    // the event the error names.
    EXPECT_EQ(heard, (std::vector<std::string>{"Bought Cap", "Thanks empty", "Confetti empty"}));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Shop event \"Thanks\": its follow-up events run in a loop"));
}

TEST_F(Shop, SettingUpTwiceRunsTheClickActionTwice) {
    auto* shop = StartShop();
    for (auto* p : pages) p->SetupItems();
    // Enough for two purchases at 50 each, so a remaining 50 shows that the second run did not pay
    // again.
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
    // Sixty seconds in steps of five leave room for far more draws than three items need, and the
    // total must still not go beyond three.
    for (int i = 0; i < 12; ++i) world->RunSeconds(5.0f);
    EXPECT_EQ(owned(), 3) << "draws from the first page's three items only";

    // The first shop uses this page too and its draws keep coming round, so from here on both
    // shops meet an empty page.
    pages[0]->myItems.clear();
    auto* other = world->CreateGameObject("Empty")->AddComponent<ShopData>();
    other->myPages.emplace_back(pages[0]);
    world->RunFrames(1);
    other->InvokeRandomUnlock();
    // Six seconds go past the five-second repeat, so the empty page is tried by a repeated draw as
    // well as by the immediate one.
    world->RunSeconds(6.0f);
    EXPECT_TRUE(pages[0]->myItems.empty()) << "an empty first page grants nothing and does not fail";
}

}  // namespace
}  // namespace game
