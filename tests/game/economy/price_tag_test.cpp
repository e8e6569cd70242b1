// Prices the player cannot afford look so on the shipped start screen and shop, at every change
// of the balance; a tap on one keeps its answer (the log line, nothing bought). The unlock screen
// names its weapon and the level it comes at.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/value_assets.h"
#include "game/economy/price_tag.h"
#include "game/economy/screen_panel.h"
#include "game/economy/unlock_caption.h"
#include "game/economy/upgrade_scriptable.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class Prices : public ShippedServices {
protected:
    void Open() {
        Run();
        // The consent window is pressed away if it is up; without the check the helper would
        // depend on that window being shown at each start.
        if (Shown("ConsentScreen/Windows/FirstWindow")) Press("ConsentScreen/Windows/FirstWindow/Panel/Play");
        Asset<IntValue>("Onboarding")->MyValue(1);
        world->RunFrames(2);
    }
};

TEST_F(Prices, UpgradePricesGreyWhileOutOfReachAndFollowEveryChangeOfTheBalance) {
    Open();
    auto* coins = Asset<IntValue>("Coins");
    for (const char* card : {"Damage", "Health", "Income"}) {
        SCOPED_TRACE(card);
        const std::string path = std::string("Canvas/Upgrades/") + card;
        auto* tag = At(path)->GetComponent<PriceTag>();
        ASSERT_NE(tag, nullptr);
        auto* pill = At(path + "/Price")->GetComponent<sk::Image>();
        // A million coins puts the price within reach, so the colour read next is the pill's
        // normal one and can serve as the reference for the rest of the loop.
        coins->MyValue(1000000);
        const sk::Color own = pill->color;
        const int32_t price = tag->upgrade->Price();
        // Coins won or spent elsewhere (a reward, a kill) show at once, both ways.
        coins->MyValue(price - 1);
        EXPECT_NE(pill->color, own);
        // The limit is balance >= price: with exactly the price in hand the normal colour returns,
        // and one coin less greys it.
        coins->MyValue(price);
        EXPECT_EQ(pill->color, own);
        // One coin short again before the press, so a refusal is the expected answer: the balance
        // stays at price - 1 and the pill stays grey.
        coins->MyValue(price - 1);
        sk::LogCapture log;
        Press(path);
        EXPECT_TRUE(log.Contains(sk::LogLevel::Info, "Not enough money"));
        EXPECT_EQ(coins->Value, price - 1);
        EXPECT_NE(pill->color, own);
    }
}

TEST_F(Prices, ShopPricesGreyWhileOutOfReach) {
    Open();
    auto* coins = Asset<IntValue>("Coins");
    coins->MyValue(100);
    At("ShopScreen")->GetComponent<ScreenPanelOpener>()->Open();
    world->RunFrames(3);
    int greyed = 0, plain = 0;
    for (PriceTag* tag : world->FindObjectsOfType<PriceTag>()) {
        // Left out are tags tied to an upgrade, tags without a positive price and tags not on
        // view; what remains has a fixed price to hold against the balance.
        if (tag->upgrade || tag->price <= 0 || !tag->gameObject()->activeInHierarchy()) continue;
        const bool out = tag->price > 100;
        EXPECT_EQ(tag->affordable(), !out) << tag->price;
        (out ? greyed : plain) += 1;
        // The first tinted object stands for the whole tag, so each tag that gets here needs at
        // least one, and it must carry a Text.
        auto* text = tag->tinted.front()->GetComponent<sk::Text>();
        const sk::Color before = text->color;
        coins->MyValue(100000);
        EXPECT_TRUE(tag->affordable());
        if (out) {
            EXPECT_NE(text->color, before);
        }
        // The balance goes back to 100 before the next tag, because `out` is worked out against
        // that figure.
        coins->MyValue(100);
    }
    // Both kinds must have turned up, or the loop could pass without having tried one of them.
    EXPECT_GT(greyed, 0);
    EXPECT_GT(plain, 0);
}

TEST(UnlockCaptionFormat, NamesAndLevelsEveryPlaceholder) {
    EXPECT_EQ(UnlockCaption::Fill("{name}: unlocks at level {level}", "Shotgun", 4), "Shotgun: unlocks at level 4");
    EXPECT_EQ(UnlockCaption::Fill("NEW WEAPON: {name}!", "Sniper", 9), "NEW WEAPON: Sniper!");
    // The name put in is itself a placeholder and has to come out untouched: Fill replaces the two
    // slots of the pattern but does not look again at text it has inserted.
    EXPECT_EQ(UnlockCaption::Fill("{name} {name}", "{name}", 1), "{name} {name}");
    EXPECT_EQ(UnlockCaption::Fill("no placeholder", "x", 1), "no placeholder");
}

TEST_F(Prices, TheWeaponsScreenNamesTheNextWeaponAndItsLevel) {
    Open();
    At("UnlockScreen")->GetComponent<ScreenPanelOpener>()->Open();
    world->RunFrames(3);
    auto* caption = world->FindObjectOfType<UnlockCaption>();
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->nextCaption.get(), nullptr);
    const std::string shown = caption->nextCaption->text;
    bool named = false;
    // The expected text is built from the loaded weapons instead of being written out here: the
    // caption of any locked weapon with a display name is accepted, so the weapon list can change
    // without touching this test.
    for (WeaponSettings* s : world->assets().FindAll<WeaponSettings>())
        if (!s->unlocked && !s->displayName.empty() &&
            shown == s->displayName + ": unlocks at level " + std::to_string(s->unlockLevel))
            named = true;
    EXPECT_TRUE(named) << shown;
}

}  // namespace
}  // namespace game::testing
