/*
 * Draws one shop button from its product and passes taps on to it. SetConsumable binds the product
 * and redraws icon, price and tint; it runs again after a tap and whenever this item turns out to
 * be the selection, so it must stay repeatable. The first binding also subscribes to the page's
 * selected value, whose changes arrive in EnableSelection and move the frame.
 */
#include "game/economy/page_item_handler.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/core/value_assets.h"
#include "game/economy/price_tag.h"

namespace game {

SK_REFLECT(PageItemHandler) {
    SK_FIELDS(myRectTransform, myProceduralImageRectTransform, selectionImage, img_icon, spr_LockedIcon, rawImg_icon,
              txt_price, OnMyButtonClicked, xminimum, yminimum, itemUnlocked, unlockType);
    SK_METHODS(OnButtonClickedInvoker, EnableSelection);
}

void PageItemHandler::Awake() {
    if (selectionImage) selectionImage->setEnabled(false);
}

void PageItemHandler::SetMyAnchors(float xMin, float yMin, const std::string& element) {
    xminimum = xMin;
    yminimum = yMin;
    sk::RectTransform* rt = myRectTransform ? myRectTransform.get() : GetComponent<sk::RectTransform>();
    if (!rt) return;
    // Equal minimum and maximum anchors pin the button to a single point of its parent, so the
    // parent's size moves it without stretching it.
    rt->setAnchorMin({xMin, yMin});
    rt->setAnchorMax({xMin, yMin});
    rt->setAnchoredPosition({0, 0});
    const auto v = [](sk::Vector2 a) { return fmt::format("({:.2f}, {:.2f})", a.x, a.y); };
    gameObject()->setName(element + " <NamedAssignedAnchor | real anchor > " + v(rt->anchorMin()) + " " +
                          v(rt->anchorMax()));
}

void PageItemHandler::SetConsumable(IProduct* product) {
    myProduct_ = product;
    if (!product) return;
    itemUnlocked = product->Unlocked();
    unlockType = product->MyUnlockedType();
    // A locked item priced 0 shows its own icon and no price; a locked one priced 100 shows the
    // lock and "100".
    const bool showIcon = itemUnlocked || product->myPrice() <= 0;
    if (sk::Image* icon = img_icon.get()) icon->picture = showIcon ? product->MyIconSprite() : spr_LockedIcon.get();
    if (sk::Text* price = txt_price.get()) {
        // A price of 0 is handed on for shown icons, so a tag comparing this number stays in its
        // normal colour for any balance of 0 or more.
        price->text = showIcon ? "" : std::to_string(product->myPrice());
        // Greyed while the balance falls short of it.
        if (auto* tag = GetComponent<PriceTag>()) tag->SetPrice(showIcon ? 0 : product->myPrice());
        if (unlockType == UnlockType::CustomUnlock) price->gameObject()->SetActive(false);
    }
    // Guards against adding one more callback on every redraw.
    if (!subscribed_) {
        subscribed_ = true;
        if (IntValue* selected = product->SelectedItem())
            selected->MyValueChanged.Add(this, [this](int32_t id) { EnableSelection(id); });
    }
}

void PageItemHandler::OnButtonClickedInvoker() {
    if (!myProduct_) return;
    // An item with a custom unlock cannot be bought by tapping: until it is unlocked the tap does
    // nothing.
    if (myProduct_->MyUnlockedType() == UnlockType::CustomUnlock && !myProduct_->Unlocked()) return;
    myProduct_->myOnClickedAction().Invoke();
    // The action may have unlocked the item, so the lock and price are read afresh.
    SetConsumable(myProduct_);
}

void PageItemHandler::EnableSelection(int32_t) {
    if (!myProduct_) return;
    IntValue* selected = myProduct_->SelectedItem();
    // The id passed in is ignored: MyValue stores the new value before it calls back, so Value is
    // already current here.
    if (myProduct_->Unlocked() && selected && selected->Value == myProduct_->item_ID()) {
        if (selectionImage) selectionImage->setEnabled(true);
        SetConsumable(myProduct_);
    } else if (sk::Image* frame = selectionImage.get(); frame && frame->gameObject()->activeSelf()) {
        frame->setEnabled(false);
    }
}

}  // namespace game
