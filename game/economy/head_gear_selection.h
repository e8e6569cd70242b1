#pragma once
// Puts the headgear chosen in the shop on a model's head: the new piece replaces the earlier
// one under the holder.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Transform;
}

namespace game {

class IntValue;
struct ShopItem;

class HeadGearSelection : public sk::Component {
    SK_OBJECT(HeadGearSelection, sk::Component)
public:
    sk::Ref<sk::Transform> headGearHolder;
    sk::Ref<IntValue> selectedItem;

    void HeadGearSelected(ShopItem* item);
};

}  // namespace game
