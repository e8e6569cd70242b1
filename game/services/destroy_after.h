#pragma once
// Removes its object a while after it is enabled: bullets that touch nothing, spent effects.
#include "engine/core/component.h"

namespace game {

class DestroyAfter : public sk::Component {
    SK_OBJECT(DestroyAfter, sk::Component)
public:
    float timer = 5;  // seconds

    void OnEnable() override;
};

}  // namespace game
