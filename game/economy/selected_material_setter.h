#pragma once
// Dresses a model (the player's fighter) in the material of the colour chosen in the shop.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class MeshRenderer;
}

namespace game {

class IntValue;
struct ShopItem;

class SelectedMaterialSetter : public sk::Component {
    SK_OBJECT(SelectedMaterialSetter, sk::Component)
public:
    std::vector<sk::Ref<sk::MeshRenderer>> myMeshRenderers;
    sk::Ref<IntValue> selectedColor;

    // Only the item that is the colour page's selection dresses the model.
    void SetMaterial(ShopItem* item);
};

}  // namespace game
