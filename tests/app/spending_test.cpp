// The pilot's hand on the shipped screens: upgrades bought cheapest first while the coins last,
// a look from the shop after a knockout victory, all of it still there when the game is started
// again, and a lost round's way on through the interstitial. The hand only presses what is on
// screen.
#include <gtest/gtest.h>

#include "pilots/screen_hand.h"
#include "tests/app/hand_frames.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/house_ad_panel.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "game/match/round_end_panel.h"
#include "tests/game/services/services_fixture.h"

namespace pilots {
namespace {

class Spending : public game::testing::ShippedServices {
protected:
    void Launch(bool again = false) {
        if (again) RestartWorld();
        seat = std::make_unique<host::PilotSeat>();
        sk::InputSystem::Install(*world);
        sk::UiSystem::Install(*world);
        sk::RenderSystem::Install(*world);  // the screen's size, as the headless game has it
        Run(1);
    }
    void Play(ScreenHand& hand, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            testing::HandFrame(*world, *seat, hand);
            world->Step(1.0f / 60);
        }
    }
    std::unique_ptr<host::PilotSeat> seat;
    int Int(const char* name) { return world->assets().Find<game::IntValue>(name)->Value; }
    void SetCoins(int coins) { world->assets().Find<game::IntValue>("Coins")->MyValue(coins); }
    int CardPrice(const char* card) {
        sk::GameObject* o = At(std::string("Canvas/Upgrades/") + card + "/Price/Amount");
        return o ? ScreenHand::NumberIn(o->GetComponent<sk::Text>()->text) : -1;
    }
};

TEST_F(Spending, UpgradesAreBoughtCheapestFirstWhileAffordableAndKeptWhenTheGameStartsAgain) {
    Launch();
    ScreenHand hand;
    Play(hand, 1.5);  // through the consent notice; nothing is affordable with no coins
    ASSERT_FALSE(Shown("ConsentScreen/Windows"));
    // Started again: on a fresh install's first screen the consent's corner button covers a card.
    Launch(true);
    EXPECT_EQ(hand.upgradesBought(), 0);
    SetCoins(400);
    Play(hand, 3);
    const int damage = Int("DamageLevel"), health = Int("HealthLevel"), income = Int("MoneyLevel"), coins = Int("Coins");
    EXPECT_GE(hand.upgradesBought(), 3);
    EXPECT_EQ(damage + health + income, hand.upgradesBought());
    // Cheapest first spreads the coins over all three, and stops when none is affordable.
    EXPECT_GE(damage, 1);
    EXPECT_GE(health, 1);
    EXPECT_GE(income, 1);
    EXPECT_GE(coins, 0);
    for (const char* card : {"Damage", "Health", "Income"}) EXPECT_GT(CardPrice(card), coins) << card;

    Launch(true);
    EXPECT_EQ(Int("DamageLevel"), damage);
    EXPECT_EQ(Int("HealthLevel"), health);
    EXPECT_EQ(Int("MoneyLevel"), income);
    EXPECT_EQ(Int("Coins"), coins);
}

TEST_F(Spending, AfterAKnockoutVictoryALookIsBoughtFromTheShopAndWorn) {
    Launch();
    ScreenHand hand(SpendingPolicy{false, true});
    Play(hand, 1.5);
    EXPECT_TRUE(hand.presses().size() == 1) << "the consent notice's Play only";
    // The round's end announces a knockout victory; the next start screen has coins to spend.
    auto* panel = world->FindObjectOfType<game::RoundEndPanel>();
    ASSERT_NE(panel, nullptr);
    panel->ShowKnockoutVictory();
    Play(hand, 0.2);
    EXPECT_EQ(hand.knockoutVictoriesSeen(), 1);
    world->scenes().LoadScene(0);
    SetCoins(100);
    Play(hand, 4);
    EXPECT_EQ(hand.itemsBought(), 1);
    const std::vector<int32_t> owned = world->assets().Find<game::UnlockedItemsScriptable>("UnlockedItems")->UnlockedItems;
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_TRUE(Int("SelectedColor") == owned[0] || Int("SelectedHeadgear") == owned[0]) << "worn";
    const int coins = Int("Coins");
    EXPECT_LT(coins, 100);
    EXPECT_GE(coins, 0);
    EXPECT_FALSE(Shown("ShopCanvas/ShopPanel")) << "the shop is closed by its own button";
    EXPECT_EQ(hand.upgradesBought(), 0) << "this hand buys no upgrades";
    ASSERT_GE(hand.presses().size(), 4u);
    EXPECT_EQ(hand.presses()[1], "Shop");

    Launch(true);
    EXPECT_EQ(world->assets().Find<game::UnlockedItemsScriptable>("UnlockedItems")->UnlockedItems, owned);
    EXPECT_EQ(Int("Coins"), coins);
}

TEST_F(Spending, ALostRoundGoesOnThroughItsNextButtonAndTheInterstitialIsClosed) {
    Launch();
    ScreenHand hand(SpendingPolicy::Nothing());
    Play(hand, 1.5);
    auto* panel = world->FindObjectOfType<game::RoundEndPanel>();
    ASSERT_NE(panel, nullptr);
    panel->ShowRoundLost();
    sk::Ref<sk::GameObject> scene = world->Find("Canvas");
    bool adSeen = false;
    for (int i = 0; i < 20 * 60 && !(adSeen && !hand.presses().empty() && hand.presses().back() != "Next round"); ++i) {
        testing::HandFrame(*world, *seat, hand);
        world->Step(1.0f / 60);
        auto* ads = world->GetSystem<sk::AdMediation>();
        adSeen = adSeen || (ads && ads->panel() && ads->panel()->gameObject()->activeInHierarchy());
    }
    EXPECT_FALSE(scene) << "the next round's scene is loaded";
    EXPECT_TRUE(adSeen) << "the first restart after launch shows an interstitial";
    ASSERT_GE(hand.presses().size(), 3u);
    EXPECT_EQ(hand.presses()[1], "Next round");
    EXPECT_TRUE(ScreenHand::IsWayOn(hand.presses()[2])) << hand.presses()[2];
    Play(hand, 0.5);
    auto* ads = world->GetSystem<sk::AdMediation>();
    EXPECT_FALSE(ads && ads->panel() && ads->panel()->gameObject()->activeInHierarchy()) << "closed";
    EXPECT_TRUE(Shown("Canvas/Upgrades")) << "back on the start screen";
}

// A lost round clears the run of victories for good. The save that keeps the lost round's coins
// used to run before the referee cleared the run, so the next scene load (which reads the save)
// brought the run back: it only ever grew, and the opponents that grow with it stayed at their
// strongest after every loss.
TEST_F(Spending, ALostRoundsSaveHoldsTheRunOfVictoriesCleared) {
    Launch();
    auto* run = world->assets().Find<game::IntValue>("VictoriesInARow");
    run->MyValue(6);
    world->assets().Find<game::BoolValue>("GameStarted")->MyValue(true);
    world->RunFrames(40);  // the fighters enter play
    sk::GameObject* player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* health = player->GetComponent<game::HealthHandler>();
    ASSERT_NE(health, nullptr);
    int lost = 0;
    const sk::Connection counting = world->assets().Find<game::GameEvent>("OnRoundLost")->OnRaise.Add([&] { ++lost; });
    health->Damage(100000, nullptr);
    world->RunFrames(30);
    ASSERT_EQ(lost, 1);
    EXPECT_EQ(run->Value, 0);
    Relaunch();
    EXPECT_EQ(Int("VictoriesInARow"), 0) << "the saved run of victories";
}

}  // namespace
}  // namespace pilots
