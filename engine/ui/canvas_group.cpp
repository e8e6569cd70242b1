/*
 * Decides whether an object is on screen by walking from its transform up to the root, stopping at
 * the first active, enabled group that is set invisible.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

namespace sk {

SK_REFLECT(CanvasGroup) { SK_FIELDS(visible); }

bool CanvasGroup::Shown(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (const Transform* t = object->transform(); t; t = t->parent())
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>(); group && !group->shows()) return false;
    return true;
}

}  // namespace sk
