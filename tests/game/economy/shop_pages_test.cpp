/*
 * Opens the shop of the shipped game at a chosen screen size, then checks how its pages are laid
 * out and how its items are bought. OpenShop must come first in each test: it starts the world and
 * stores the opener, which the buying test uses again to close and reopen the panel. From a page
 * object, Buttons collects the item handlers in cell order and Tap presses one of them. The layout
 * test compares boxes from ScreenBox, while the buying test changes the Coins asset and reads the
 * result from the buttons and the item data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_scroll_strip.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/economy/page_handler.h"
#include "game/economy/page_item_handler.h"
#include "game/economy/page_scriptable.h"
#include "game/economy/screen_panel.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

struct Box {
    sk::Vector2 min, max;
};

// Reduces the four corners to an axis-aligned box, so the result does not depend on the order in
// which the corners arrive.
Box ScreenBox(sk::RectTransform* rt) {
    sk::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Starting from a real corner keeps the box tight. Starting from zero would stretch a rect
    // spanning 300 to 500 into one spanning 0 to 500.
    Box b{sk::Vector2(c[0]), sk::Vector2(c[0])};
    for (auto& p : c) {
        b.min = glm::min(b.min, sk::Vector2(p));
        b.max = glm::max(b.max, sk::Vector2(p));
    }
    return b;
}

class ShopPages : public testing::ShippedGame {
protected:
    // Sets the screen size before the world runs and the panel opens, so the layout is worked out
    // for the size under test. The result can be null, so callers assert on it before using it.
    sk::GameObject* OpenShop(int width, int height) {
        sk::RenderSystem* rs = sk::RenderSystem::Install(*world);
        rs->setScreenSize(width, height);
        sk::UiSystem::Install(*world);
        Run();
        opener = world->Find("ShopScreen")->GetComponent<ScreenPanelOpener>();
        opener->Open();
        world->RunFrames(2);
        return opener->openPanel();
    }
    // The pointers are borrowed from the page and must not be used once its panel has closed. The
    // page must carry a PageHandler, as the lookup is not checked.
    std::vector<PageItemHandler*> Buttons(sk::GameObject* page) {
        std::vector<PageItemHandler*> out;
        for (auto& b : page->GetComponent<PageHandler>()->displayItems()) out.push_back(b.get());
        return out;
    }
    // Presses the button component directly, without a raycast, so a tap here does not depend on
    // where the button lies on the screen.
    static void Tap(PageItemHandler* b) { b->myProceduralImageRectTransform->GetComponent<sk::Button>()->Press(); }
    ScreenPanelOpener* opener = nullptr;
};

TEST_F(ShopPages, TheGridFitsPortraitAndLandscapeScreens) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1080, 1920}, Case{1920, 1080}, Case{720, 1680}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RestartWorld();
        sk::GameObject* panel = OpenShop(c.width, c.height);
        ASSERT_NE(panel, nullptr);
        const float scale = panel->GetComponentInParent<sk::Canvas>()->scaleFactor();
        // Strip positions and rect sizes are compared in canvas units, so the pixel size is
        // divided by the scale: at a factor of 2, 1080 pixels would be 540 units.
        const float W = c.width / scale, H = c.height / scale;
        auto* strip = panel->transform()->Find("Strip")->gameObject()->GetComponent<sk::SnapScrollStrip>();
        EXPECT_NEAR(strip->snapInterval, W, 1);
        // The strip moves left to show later pages, so its range runs from 0 for the first page to
        // minus one page width for the second.
        EXPECT_NEAR(strip->minPosition, -W, 1) << "two pages";
        EXPECT_EQ(strip->maxPosition, 0);
        sk::Transform* pages = panel->transform()->Find("Strip/Pages");
        ASSERT_EQ(pages->children().size(), 2u);
        EXPECT_NEAR(pages->children()[0]->localPosition().x, 0, 0.5);
        EXPECT_NEAR(pages->children()[1]->localPosition().x, W, 1);
        auto* background = pages->children()[0]->Find("Background")->gameObject()->GetComponent<sk::RectTransform>();
        EXPECT_NEAR(background->rect().width, W * 0.9f, 1);
        EXPECT_NEAR(background->rect().height, H * 0.7f, 1);

        const Box view = ScreenBox(strip->GetComponent<sk::RectTransform>());
        const auto colours = Buttons(pages->children()[0]->gameObject());
        ASSERT_EQ(colours.size(), 12u);
        // Filled row by row from the top, each row from the anchor 1 - p toward p.
        const float p = 0.17f;
        // With p = 0.17 the columns stand at 0.83, 0.5 and 0.17, so a row fills from right to
        // left. Twelve cells in rows of three make four rows, which puts cell 11 in the bottom
        // one.
        EXPECT_NEAR(colours[0]->xminimum, 1 - p, 1e-5);
        EXPECT_NEAR(colours[0]->yminimum, 1 - p, 1e-5);
        EXPECT_NEAR(colours[1]->xminimum, 0.5f, 1e-5);
        EXPECT_NEAR(colours[2]->xminimum, p, 1e-5);
        EXPECT_NEAR(colours[11]->yminimum, p, 1e-5);
        std::vector<Box> squares;
        for (auto* b : colours) {
            EXPECT_TRUE(b->gameObject()->activeInHierarchy());
            squares.push_back(ScreenBox(b->myProceduralImageRectTransform.get()));
            const Box& s = squares.back();
            EXPECT_NEAR(s.max.x - s.min.x, s.max.y - s.min.y, 1) << "square";
            EXPECT_GE(s.min.x, view.min.x - 0.5f);
            EXPECT_LE(s.max.x, view.max.x + 0.5f);
            EXPECT_GE(s.min.y, view.min.y - 0.5f);
            EXPECT_LE(s.max.y, view.max.y + 0.5f);
        }
        for (size_t i = 0; i < squares.size(); ++i)
            for (size_t j = i + 1; j < squares.size(); ++j) {
                // Two boxes are apart when one ends before the other begins on at least one axis;
                // touching edges count as apart. Starting j at i + 1 tests each of the 66 pairs
                // once.
                const bool apart = squares[i].max.x <= squares[j].min.x || squares[j].max.x <= squares[i].min.x ||
                                   squares[i].max.y <= squares[j].min.y || squares[j].max.y <= squares[i].min.y;
                EXPECT_TRUE(apart) << i << " and " << j << " overlap";
            }
        // The headgear page has eleven items: the twelfth cell shows nothing.
        const auto headgear = Buttons(pages->children()[1]->gameObject());
        ASSERT_EQ(headgear.size(), 12u);
        EXPECT_TRUE(headgear[10]->gameObject()->activeSelf());
        // Reads the cell's own flag, so the result does not depend on whether the objects above it
        // are active.
        EXPECT_FALSE(headgear[11]->gameObject()->activeSelf());
        // The second page lies outside the strip's window: it is neither drawn nor touched.
        const Box hidden = ScreenBox(headgear[0]->myProceduralImageRectTransform.get());
        EXPECT_GT(hidden.min.x, view.max.x);
        auto* ui = sk::UiSystem::Find(*world);
        EXPECT_EQ(ui->Raycast((hidden.min + hidden.max) * 0.5f), nullptr);
    }
}

TEST_F(ShopPages, ButtonsShowLockAndPriceAndTapsBuyAndSelect) {
    sk::GameObject* panel = OpenShop(1080, 1920);
    ASSERT_NE(panel, nullptr);
    sk::Transform* pages = panel->transform()->Find("Strip/Pages");
    const auto colours = Buttons(pages->children()[0]->gameObject());
    auto icon = [](PageItemHandler* b) { return b->img_icon->picture.get(); };
    auto price = [](PageItemHandler* b) { return b->txt_price->text; };
    auto framed = [](PageItemHandler* b) { return b->selectionImage->enabled(); };
    auto* lock = Asset<sk::Sprite>("Icon_Lock");
    // A reference, not a copy: the purchase below changes the item inside the asset, and the
    // checks read it there.
    ShopItem& red = Asset<PageScriptable>("ColorsPage")->myItems[1];

    EXPECT_EQ(icon(colours[0]), Asset<PageScriptable>("ColorsPage")->myItems[0].icon.get()) << "free: its icon";
    EXPECT_EQ(price(colours[0]), "");
    EXPECT_EQ(icon(colours[1]), lock);
    EXPECT_EQ(price(colours[1]), "60");

    Asset<IntValue>("Coins")->MyValue(50);
    Tap(colours[1]);
    EXPECT_FALSE(red.unlocked) << "not enough money";
    EXPECT_EQ(icon(colours[1]), lock);

    Asset<IntValue>("Coins")->MyValue(100);
    // The price of 60 is now covered, which leaves 100 - 60 = 40. The same tap also selects the
    // item and replaces the lock with its icon.
    Tap(colours[1]);
    EXPECT_TRUE(red.unlocked);
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 40);
    EXPECT_EQ(icon(colours[1]), red.icon.get());
    EXPECT_EQ(price(colours[1]), "");
    EXPECT_TRUE(framed(colours[1]));
    EXPECT_FALSE(framed(colours[0]));

    Tap(colours[0]);  // the free colour: bought for nothing and selected
    EXPECT_TRUE(framed(colours[0]));
    EXPECT_FALSE(framed(colours[1]));
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, 40);

    // A new visit builds the pages afresh and shows the selection at once.
    opener->Close();
    world->RunFrames(1);
    opener->Open();
    world->RunFrames(2);
    // The buttons are collected again because the earlier pointers belong to the closed panel.
    const auto again = Buttons(opener->openPanel()->transform()->Find("Strip/Pages")->children()[0]->gameObject());
    EXPECT_TRUE(framed(again[0]));
    EXPECT_FALSE(framed(again[1]));
    EXPECT_EQ(icon(again[1]), red.icon.get());
}

}  // namespace
}  // namespace game
