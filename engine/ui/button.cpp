/*
 * Turns pointer and key state into a tint and clicks. The pointer handlers only keep state, which
 * LateUpdate turns into a colour each frame, while every click passes through Press.
 */
#include "engine/ui/button.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas.h"

namespace sk {

void Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Announced first: a press may load another scene, and this button goes with it.
    if (UiSystem* ui = UiSystem::Find(world())) ui->buttonClicked.Invoke(*this);
    clicked.Invoke();
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (interactable) ++pressed_;
}

void Button::OnPointerUp(const PointerEventData&) {
    // Counts pointers: of two fingers, lifting one keeps it pressed. Zero means the press came
    // while not interactable.
    if (pressed_ > 0) --pressed_;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::LateUpdate() {
    Graphic* g = targetGraphic.get();
    if (!g) g = GetComponent<Graphic>();
    if (!g) return;
    g->tint = !interactable ? disabledColor : isPressed() ? pressedColor : isHighlighted() ? highlightedColor : normalColor;
}

void Button::OnDisable() {
    // The UI sends no release to a disabled button, so a held press would otherwise stick.
    pressed_ = 0;
    hovered_ = false;
    keyHeld_ = false;
}

SK_REFLECT(Button) {
    SK_FIELDS(interactable, targetGraphic, normalColor, highlightedColor, pressedColor, disabledColor, cancel, onClick);
    SK_METHODS(Press);
}

}  // namespace sk
