#include "game/movement/drag_instructions.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(DragInstructions) {
    SK_FIELDS(speed, scaleX, scaleZ, offsetX, offsetZ, isLinkOffsetScalePositiveX, isLinkOffsetScaleNegativeX,
              isLinkOffsetScalePositiveZ, isFigure8);
}

// The hand runs round its place in its parent, not in the world: on a canvas, that place is
// known only once the canvas is laid out (after the scene's first Start), and the ellipse then
// grows and shrinks with the canvas, so it reads the same on every screen.
void DragInstructions::Start() {
    pivot_ = transform()->localPosition();
    // Decimal starting phases, as the designers tuned them.
    phase_ = isLinkOffsetScalePositiveX   ? 4.71f
             : isLinkOffsetScaleNegativeX ? 1.57f
             : isLinkOffsetScalePositiveZ ? 3.14f
                                          : 0.0f;
}

void DragInstructions::Update() {
    pivotOffset_ = sk::axis::right * 2.0f * scaleZ;
    phase_ += speed * sk::Time::deltaTime();
    if (isFigure8) {
        if (phase_ > m_2PI_) {
            phase_ -= m_2PI_;
            isInverted_ = !isInverted_;
        }
        if (phase_ < 0) phase_ += m_2PI_;
    }
    const sk::Vector3 offset = isInverted_ ? pivotOffset_ : sk::Vector3(0);
    const float sign = isInverted_ ? -1.0f : 1.0f;
    transform()->setLocalPosition({pivot_.x + offset.x + scaleZ * std::cos(phase_) * sign + offsetZ,
                              pivot_.y + offset.y + scaleX * std::sin(phase_) + offsetX, pivot_.z + offset.z});
}

}  // namespace game
