/*
 * Sets a shared flag on at start, then flips it on each press and makes the track colour and knob
 * position follow.
 */
#include "game/combat/auto_shoot_toggle.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(AutoShootToggle) {
    SK_FIELDS(background, toggle, autoShoottoggle);
    SK_METHODS(OnAutoShootToggle);
}

void AutoShootToggle::Start() {
    if (BoolValue* v = autoShoottoggle.get()) v->MyValue(true);
}

void AutoShootToggle::OnAutoShootToggle() {
    BoolValue* v = autoShoottoggle.get();
    if (!v) return;
    v->MyValue(!v->Value);
    // Value is read after the flip, so colour and knob show the new state.
    if (sk::Image* b = background.get()) b->color = v->Value ? sk::Color{0, 1, 1, 1} : sk::Color{0.5f, 0.5f, 0.5f, 1};
    if (sk::Image* k = toggle.get())
        if (auto* rect = k->gameObject()->GetComponent<sk::RectTransform>()) {
            sk::Vector2 p = rect->anchoredPosition();
            // The move is relative, so an on press and an off press cancel out, wherever the knob
            // was first placed.
            p.x += v->Value ? 80.0f : -80.0f;
            rect->setAnchoredPosition(p);
        }
}

}  // namespace game
