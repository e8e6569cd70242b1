/*
 * Finds the element's rect on its own object and registers color and raycastTarget as fields; tint
 * is not registered.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/rect_transform.h"

namespace sk {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

SK_REFLECT(Graphic) {
    SK_FIELDS(color, raycastTarget);
}

}  // namespace sk
