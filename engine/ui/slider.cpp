/*
 * Turns a press or drag into a fraction of the slider's own rectangle, then into a value that is
 * limited, stored and shown by moving the anchors of the fill and handle. Pointer input goes
 * through setValue, which notifies only after SetValueWithoutNotify has stored the value and
 * updated the visuals, so listeners see a slider that already matches.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_builder.h"

namespace sk {

float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 3 gives -7
    // / -10 = 0.7.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    const float before = value_;
    SetValueWithoutNotify(v);
    // Compared after limiting, so dragging past an end, or from 3.2 to 3.4 with wholeNumbers,
    // stays silent.
    if (value_ == before) return;
    valueChanged.Invoke(value_);
    onValueChanged.Invoke(value_);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->setAnchorMin({0, fill->anchorMin().y});
        fill->setAnchorMax({t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->setAnchorMin({t, handle->anchorMin().y});
        handle->setAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::setFromPointer(const Vector2& screen) {
    if (!interactable) return;
    RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local)) return;
    const UiRect r = rt->rect();
    if (r.width <= 0) return;
    // The local point is relative to the pivot, so the left edge is subtracted: with r.x -100 and
    // width 200, local x 50 gives 0.75.
    setNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& e) { setFromPointer(e.position); }
void Slider::OnDrag(const PointerEventData& e) { setFromPointer(e.position); }
// Loading fills value_ directly, so it is limited and shown here, without notifying.
void Slider::Start() { SetValueWithoutNotify(value_); }

SK_REFLECT(Slider) {
    SK_FIELDS(minValue, maxValue, wholeNumbers, interactable);
    t.field("value", &Slider::value_);
    SK_FIELDS(fillRect, handleRect, onValueChanged);
    t.method("SetValue", &Slider::setValue);
}

}  // namespace sk
