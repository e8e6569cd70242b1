#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle (and a handle) and set by
// dragging along its rectangle.
#include "engine/core/callback_list.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace sk {

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
    SK_OBJECT(Slider, Component)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;    // stretched from the left to the value
    Ref<RectTransform> handleRect;  // placed at the value
    ResponseList<float> onValueChanged;
    CallbackList<float> valueChanged;  // for code

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); notifies when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Start() override;

private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(const Vector2& screen);
    float value_ = 0;
};

}  // namespace sk
