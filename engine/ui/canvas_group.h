#pragma once
// Shows or hides a part of a canvas as one: a hidden group and everything under it is neither
// drawn nor touched, while its objects stay active and their components keep running.
#include "engine/core/component.h"

namespace sk {

class GameObject;

class CanvasGroup : public Component {
    SK_OBJECT(CanvasGroup, Component)
public:
    bool visible = true;

    // True when this group lets its objects be seen.
    bool shows() const { return visible || !isActiveAndEnabled(); }
    // Whether the object is on screen as far as activity and groups go: active, and no hidden
    // group on it or above it.
    static bool Shown(const GameObject* object);
};

}  // namespace sk
