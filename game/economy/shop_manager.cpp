/*
 * Builds the shop's strip one page per MakePages call: each call measures the screen, sets the
 * strip's scroll range, then places a page and hands it the products. A private counter kept
 * between calls decides whether the template itself or a copy of it is used, and how far to the
 * right it goes.
 */
#include "game/economy/shop_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/snap_scroll_strip.h"
#include "game/economy/page_handler.h"
#include "game/economy/procedural_elements_controller.h"

namespace game {

SK_REFLECT(ShopManager) {
    SK_FIELDS(pageCount, page, pageHolder, snapInterval, pageSetup, ScreenHeight, ScreenWidth);
    SK_METHODS(CheckScreenResolution);
}

sk::Vector2 ShopManager::ScreenSize() const {
    const sk::Vector2 pixels(static_cast<float>(sk::Screen::width()), static_cast<float>(sk::Screen::height()));
    // Pages are laid out in the canvas's units, so a page is one screen wide at any scale.
    const sk::Canvas* canvas = GetComponentInParent<sk::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The test keeps a zero scale out of the division; 1080 pixels at scale 2 give 540 units.
    return scale > 0 ? pixels / scale : pixels;
}

void ShopManager::CheckScreenResolution() {
    screenRes_ = ScreenSize();
    ScreenWidth = static_cast<int32_t>(screenRes_.x);
    ScreenHeight = static_cast<int32_t>(screenRes_.y);
}

void ShopManager::MakePages(const std::vector<IProduct*>& products) {
    sk::log::Diagnostic("MakingPages");
    CheckScreenResolution();
    const float W = screenRes_.x, H = screenRes_.y;
    if (sk::SnapScrollStrip* strip = snapInterval.get()) {
        strip->snapInterval = W;
        strip->maxPosition = 0;
        // pageCount is raised only at the end, so here it still counts the pages of earlier calls.
        // On the third call with W at 400 it is 2, and the strip may travel to -800, which brings
        // the new page at x 800 into view.
        strip->minPosition = -W * static_cast<float>(pageCount);
    }
    if (pageSetup) pageSetup->SetUpProceduralElementsWidthHeigh(W * 0.9f, H * 0.7f);
    sk::GameObject* current = page.get();
    if (!current) return;
    sk::Transform* holder = pageHolder ? pageHolder->transform() : current->transform()->parent();
    if (i_ > 0) {
        const sk::Vector3 at = (holder ? holder->position() : sk::Vector3(0)) + sk::Vector3(W * i_, 0, 0);
        current = world().Instantiate(current, at, sk::Quaternion(1, 0, 0, 0), holder);
        current->setName(page->name() + " " + std::to_string(i_ + 1));
    }
    const float z = holder ? holder->position().z : 0;
    // Replaces the position given to Instantiate, and on the first call places the template too.
    current->transform()->setLocalPosition({W * static_cast<float>(i_), 0, z});
    if (PageHandler* handler = current->GetComponent<PageHandler>()) handler->SetUpPageItemsFixedCR(products);
    ++i_;
    pageCount = i_;
}

}  // namespace game
