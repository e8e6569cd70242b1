// The shipped shop screen as a buyer sees it: locked items show themselves dimmed under a lock,
// each page is named, and the page dots turn the strip.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/snap_scroll_strip.h"
#include "engine/ui/text.h"
#include "game/economy/page_item_handler.h"
#include "game/economy/screen_panel.h"
#include "game/hud/shop_item_preview.h"
#include "game/hud/shop_page_header.h"
#include "tests/game/match/shipped_fixture.h"

namespace game::testing {
namespace {

class ShopScreen : public ShippedGame {
protected:
    // The screen size and the systems are in place before a test calls Run(), and ui is kept for
    // the focus checks.
    void SetUp() override {
        world->MakeCurrent();
        sk::RenderSystem::Install(*world)->setScreenSize(540, 960);
        sk::InputSystem::Install(*world);
        ui = sk::UiSystem::Install(*world);
    }
    // Gives the opener three frames before asking it for the panel, so callers check the result
    // for null before searching in it.
    sk::GameObject* OpenShop() {
        world->Find("ConsentScreen")->SetActive(false);  // answered on an earlier start
        auto* opener = world->Find("ShopScreen")->GetComponent<ScreenPanelOpener>();
        opener->Open();
        world->RunFrames(3);
        return opener->openPanel();
    }
    // Returns the first preview whose product has this name, or null. Previews without an item or
    // product are skipped, so an unfilled slot does no harm.
    ShopItemPreview* PreviewOf(sk::GameObject* panel, const std::string& itemName) {
        for (ShopItemPreview* p : panel->GetComponentsInChildren<ShopItemPreview>())
            if (p->item && p->item->myProduct() && p->item->myProduct()->myName() == itemName) return p;
        return nullptr;
    }
    sk::UiSystem* ui = nullptr;
};

TEST_F(ShopScreen, ALockedItemShowsItselfDimmedUnderALockUntilBought) {
    Run();
    // A known balance makes the price checkable after the purchase.
    Asset<IntValue>("Coins")->MyValue(500);
    sk::GameObject* panel = OpenShop();
    ASSERT_NE(panel, nullptr);
    ShopItemPreview* free = PreviewOf(panel, "Sky Blue");
    ShopItemPreview* red = PreviewOf(panel, "Fire Red");
    ASSERT_NE(free, nullptr);
    ASSERT_NE(red, nullptr);

    EXPECT_FALSE(free->showsLocked());
    // activeSelf shows that the badge itself is switched off, not merely hidden by a parent. For
    // the locked item activeInHierarchy is the stronger check, since every parent must be active
    // too.
    EXPECT_FALSE(free->lockBadge->activeSelf());
    EXPECT_EQ(free->preview->color, free->ownedColor);
    EXPECT_TRUE(red->showsLocked());
    EXPECT_TRUE(red->lockBadge->activeInHierarchy());
    EXPECT_EQ(red->preview->color, red->lockedColor);
    ASSERT_NE(red->preview->picture.get(), nullptr);
    EXPECT_EQ(red->preview->picture.get(), red->item->myProduct()->MyIconSprite()) << "the item itself, not a lock";
    EXPECT_TRUE(red->item->img_icon->transform()->IsChildOf(red->lockBadge->transform())) << "the lock sits in the badge";

    // Calls the item's click handler directly, so this test depends on neither focus nor input.
    red->item->OnButtonClickedInvoker();  // bought
    world->RunFrames(1);
    // 500 - 440 = 60 coins, taken once.
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 440);
    EXPECT_FALSE(red->showsLocked());
    EXPECT_FALSE(red->lockBadge->activeSelf());
    EXPECT_EQ(red->preview->color, red->ownedColor);
    EXPECT_EQ(red->preview->picture.get(), red->item->myProduct()->MyIconSprite());
    // The icon was found under the lock badge above, so switching the badge off is enough to hide
    // it. That is why this asks about the hierarchy and not the icon's own flag.
    EXPECT_FALSE(red->item->img_icon->gameObject()->activeInHierarchy()) << "no second, small copy of the icon";
}

TEST_F(ShopScreen, PagesAreNamedAndTheirDotsTurnTheStrip) {
    Run();
    sk::GameObject* panel = OpenShop();
    ASSERT_NE(panel, nullptr);
    auto* header = panel->GetComponentInChildren<ShopPageHeader>();
    ASSERT_NE(header, nullptr);
    // An ASSERT, because dot(1) is read below and needs a second page.
    ASSERT_EQ(header->pages(), 2);
    EXPECT_EQ(header->title->text, "Colours");
    EXPECT_EQ(header->dot(0)->color, header->currentColor);
    EXPECT_EQ(header->dot(1)->color, header->otherColor);

    // The second dot, from the keyboard: Tab to it, Enter.
    sk::Button* second = header->dot(1)->GetComponent<sk::Button>();
    // The fixture keeps no pointer to the input system, so the one installed in SetUp is looked up
    // in the world.
    auto* input = sk::InputSystem::Find(*world);
    bool reached = false;
    // Press and release are both fed before the frame runs, so each turn is one full Tab. The loop
    // stops as soon as the dot has the focus, as another Tab would move past it, and the limit of
    // 20 turns a dot that cannot be reached into a failure rather than a hang.
    for (int i = 0; i < 20 && !reached; ++i) {
        input->FeedKey("Tab", true);
        input->FeedKey("Tab", false);
        world->RunFrames(1);
        reached = ui->keyboard().focused() == second;
    }
    ASSERT_TRUE(reached) << "the page dots are out of the keyboard's reach";
    input->FeedKey("Return", true);
    input->FeedKey("Return", false);
    // A whole second, not a single frame, gives the strip time to finish turning before its page
    // is read.
    world->RunSeconds(1);
    EXPECT_EQ(header->strip->currentPage(), 1);
    EXPECT_EQ(header->title->text, "Headgear");
    EXPECT_EQ(header->dot(1)->color, header->currentColor);
    // Now the headgear is in reach and the colours are not.
    bool headgear = false, colours = false;
    // Candidates() is what Tab can reach now. Buttons with no item above them, such as the page
    // dots, are passed over, and one matching name is enough to set a flag. One item stands for
    // each page: Cap for the headgear, Fire Red for the colours.
    for (sk::Button* b : ui->keyboard().Candidates())
        if (auto* item = b->GetComponentInParent<PageItemHandler>(); item && item->myProduct()) {
            const std::string name = item->myProduct()->myName();
            headgear |= name == "Cap";
            colours |= name == "Fire Red";
        }
    EXPECT_TRUE(headgear);
    EXPECT_FALSE(colours);
}

}  // namespace
}  // namespace game::testing
