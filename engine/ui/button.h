#pragma once
// A pressable element: clicks when released over itself; tints its target graphic for the
// normal, highlighted (pointer over it or keyboard focus on it), pressed and disabled states.
// A cancel button is a panel's way back: Escape presses the topmost visible one.
#include "engine/core/callback_list.h"
#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace sk {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler {
    SK_OBJECT(Button, Component)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // its own object's graphic when unset
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool cancel = false;
    ResponseList<> onClick;
    CallbackList<> clicked;  // for code

    bool isPressed() const { return pressed_ > 0 || keyHeld_; }
    bool isHighlighted() const { return hovered_ || focused_; }
    bool isFocused() const { return focused_; }
    // Clicks as a tap would (when interactable).
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override { hovered_ = true; }
    void OnPointerExit(const PointerEventData& e) override { hovered_ = false; }
    // The keyboard's side, driven by the UI's keyboard focus.
    void SetFocused(bool focused) { focused_ = focused; }
    void KeyPress() { keyHeld_ = interactable; }
    void KeyRelease() { keyHeld_ = false; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    int pressed_ = 0;
    bool hovered_ = false;
    bool focused_ = false, keyHeld_ = false;
};

}  // namespace sk
