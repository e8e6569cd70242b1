#pragma once
// The gun indicator: glides after a gun lying in the arena, and later after whatever it is
// pointed at (the player's head once the player holds a gun).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class PlayerIndicator : public sk::Component {
    SK_OBJECT(PlayerIndicator, sk::Component)
public:
    sk::Vector3 offset{0, 0.8f, 0};

    void ChangeTartet(sk::Transform* newTarget) { target_ = newTarget; }
    sk::Transform* target() const { return target_.get(); }

    void Start() override;
    void FixedUpdate() override;

private:
    sk::Routine findGun();
    sk::Ref<sk::Transform> target_;
};

// Points the gun indicator at this fighter's head when it starts.
class IndicatorToMe : public sk::Component {
    SK_OBJECT(IndicatorToMe, sk::Component)
public:
    sk::Ref<sk::Transform> head;

    void Start() override;
};

}  // namespace game
