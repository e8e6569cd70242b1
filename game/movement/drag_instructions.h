#pragma once
// The tutorial hand: runs round an ellipse, or a figure eight lying on its side, about where it
// was placed in its parent, to show the player how to drag the joystick.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class DragInstructions : public sk::Component {
    SK_OBJECT(DragInstructions, sk::Component)
public:
    float speed = 2;   // radians of phase per second
    float scaleX = 2;  // vertical radius, in the parent's units
    float scaleZ = 3;  // horizontal radius, in the parent's units
    float offsetX = 0;
    float offsetZ = 0;
    bool isLinkOffsetScalePositiveX = false;
    bool isLinkOffsetScaleNegativeX = false;
    bool isLinkOffsetScalePositiveZ = false;
    bool isFigure8 = true;

    float phase() const { return phase_; }
    bool isInverted() const { return isInverted_; }

    void Start() override;
    void Update() override;

private:
    float phase_ = 0;
    float m_2PI_ = 6.2831855f;
    sk::Vector3 pivot_{0};
    sk::Vector3 pivotOffset_{0};
    bool isInverted_ = false;
};

}  // namespace game
