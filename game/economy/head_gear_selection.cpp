#include "game/economy/head_gear_selection.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/value_assets.h"
#include "game/economy/shop_item.h"

namespace game {

SK_REFLECT(HeadGearSelection) {
    SK_FIELDS(headGearHolder, selectedItem);
    SK_METHODS(HeadGearSelected);
}

void HeadGearSelection::HeadGearSelected(ShopItem* item) {
    if (!item || !selectedItem || item->ID != selectedItem->Value) return;
    sk::Transform* holder = headGearHolder ? headGearHolder.get() : transform();
    // The piece goes under the holder itself (not this object), so that clearing the holder
    // always takes the earlier piece away, wherever this component sits.
    for (sk::Transform* child : std::vector<sk::Transform*>(holder->children())) {
        child->gameObject()->SetActive(false);
        world().Destroy(child->gameObject());
    }
    if (!item->item) return;  // "no headgear"
    sk::GameObject* piece = world().Instantiate(item->item.get(), holder->position(), sk::Quaternion(1, 0, 0, 0), holder);
    piece->SetActive(true);
    piece->transform()->setLocalPosition({0, 0, 0});
    piece->transform()->setLocalRotation(sk::Quaternion(1, 0, 0, 0));
}

}  // namespace game
