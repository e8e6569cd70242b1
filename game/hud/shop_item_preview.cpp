/*
 * Derives the locked state afresh from the item's product in every LateUpdate(), then applies it
 * to the picture's tint and the badge. While the item has no product, everything keeps its last
 * state.
 */
#include "game/hud/shop_item_preview.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/image.h"
#include "game/economy/page_item_handler.h"

namespace game {

SK_REFLECT(ShopItemPreview) { SK_FIELDS(item, preview, lockBadge, lockedColor, ownedColor); }

void ShopItemPreview::LateUpdate() {
    PageItemHandler* handler = item.get();
    IProduct* product = handler ? handler->myProduct() : nullptr;
    if (!product) return;
    // The same rule as the button's price: a free item is never locked.
    locked_ = !product->Unlocked() && product->myPrice() > 0;
    if (sk::Image* img = preview.get()) {
        // A product without an icon leaves the current picture in place; the tint still applies.
        if (sk::Sprite* picture = product->MyIconSprite()) img->picture = picture;
        img->color = locked_ ? lockedColor : ownedColor;
    }
    if (sk::GameObject* badge = lockBadge.get(); badge && badge->activeSelf() != locked_) badge->SetActive(locked_);
}

}  // namespace game
