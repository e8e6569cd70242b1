#include "game/hud/popup_value_display_handler.h"

#include <string>

#include "engine/core/type_builder.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

SK_REFLECT(PopupValueDisplayHandler) {
    SK_FIELDS(popupValueText, icon, myRect);
    SK_METHODS(SetPopup);
}

void PopupValueDisplayHandler::Start() { popupAnimator_ = GetComponent<sk::Animator>(); }

void PopupValueDisplayHandler::SetPopup(int32_t value, int32_t type) {
    // A request can come before Start ran (the holder fills its pool first).
    if (!popupAnimator_) popupAnimator_ = GetComponent<sk::Animator>();
    if (sk::Animator* a = popupAnimator_.get()) {
        // Enabling plays the clip from the start; a widget reused mid-flight starts over.
        a->setEnabled(false);
        a->setEnabled(true);
    }
    if (!popupValueText) return;
    if (type == 1) {
        popupValueText->text = "+" + std::to_string(value);
        popupValueText->color = {0, 0, 1, 1};
    } else if (type == 0) {
        popupValueText->text = std::to_string(value);
        popupValueText->color = {1, 0, 0, 1};
    }
}

}  // namespace game
