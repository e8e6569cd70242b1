#pragma once
// Base of the drawn UI elements: a colour and whether pointers stop on it.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace sk {

class OverlayPainter;
class RectTransform;

class Graphic : public Component {
    SK_OBJECT(Graphic, Component)
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by selectables (button states); multiplies the colour when drawn.
    Color tint{1, 1, 1, 1};

    RectTransform* rectTransform() const;
    Color drawnColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    virtual void Paint(OverlayPainter& painter) = 0;
};

}  // namespace sk
