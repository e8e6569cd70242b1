#include "game/economy/selected_material_setter.h"

#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/blip_me.h"
#include "game/core/value_assets.h"
#include "game/economy/shop_item.h"

namespace game {

SK_REFLECT(SelectedMaterialSetter) {
    SK_FIELDS(myMeshRenderers, selectedColor);
    SK_METHODS(SetMaterial);
}

void SelectedMaterialSetter::SetMaterial(ShopItem* item) {
    if (!item || !selectedColor || selectedColor->Value != item->ID || !item->itemMat) return;
    for (auto& r : myMeshRenderers)
        if (sk::MeshRenderer* renderer = r.get()) {
            renderer->sharedMaterial = item->itemMat;
            // A renderer that took a copy of its own (a hit flash) shows the copy: refresh it.
            if (renderer->hasOwnMaterial()) renderer->setMaterial(item->itemMat.get());
            // The hit flash fades back to the copy it took at the round's start: give it the new
            // look, or the first hit of the round puts the old suit back on.
            if (BlipMe* flash = BlipMe::Of(renderer)) flash->LookApplied(renderer);
        }
}

}  // namespace game
