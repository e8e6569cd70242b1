/*
 * Keeps one size for a list of rectangles, applied on request.
 */
#pragma once
// Sizes a page's background pieces to the screen.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class RectTransform;
}

namespace game {

class ProceduralElementsController : public sk::Component {
    SK_OBJECT(ProceduralElementsController, sk::Component)
public:
    float widthX = 0;
    float heightY = 0;
    // All entries get the same size; unset ones are skipped.
    std::vector<sk::Ref<sk::RectTransform>> proceduralImages;

    // Applies the stored size again, for instance after the list has changed.
    void SetUpProceduralElementsWidthHeigh();
    void SetUpProceduralElementsWidthHeigh(float wid, float hei);
};

}  // namespace game
