#pragma once
// Hides its object a while after each time it is enabled (a banner shown for a moment).
#include "engine/core/component.h"

namespace game {

class DeactivateMeAfter : public sk::Component {
    SK_OBJECT(DeactivateMeAfter, sk::Component)
public:
    float timer = 0;  // seconds

    void Deactivate();

    void OnEnable() override;

private:
    sk::Routine Later();
};

}  // namespace game
