/*
 * Gives one stored width and height to the listed rectangles, skipping empty entries.
 */
#include "game/economy/procedural_elements_controller.h"

#include "engine/core/type_builder.h"
#include "engine/ui/rect_transform.h"

namespace game {

SK_REFLECT(ProceduralElementsController) {
    using P = ProceduralElementsController;
    SK_FIELDS(widthX, heightY, proceduralImages);
    // The method name is overloaded, so the signature spelled out here picks the version without
    // arguments.
    t.method<void()>("SetUpProceduralElementsWidthHeigh", &P::SetUpProceduralElementsWidthHeigh);
}

void ProceduralElementsController::SetUpProceduralElementsWidthHeigh() {
    for (auto& r : proceduralImages)
        if (sk::RectTransform* rt = r.get()) {
            // Axis 0 is the width and axis 1 the height.
            rt->SetSizeWithCurrentAnchors(0, widthX);
            rt->SetSizeWithCurrentAnchors(1, heightY);
        }
}

void ProceduralElementsController::SetUpProceduralElementsWidthHeigh(float wid, float hei) {
    // Stored first, because the version without arguments reads the fields.
    widthX = wid;
    heightY = hei;
    SetUpProceduralElementsWidthHeigh();
}

}  // namespace game
