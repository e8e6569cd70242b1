#pragma once
// The aim marker: floats at a fixed distance from the pelvis on the line to the target, or in a
// resting direction while there is no target or no gun.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class WeaponAttachHandler;

class ToTargetPositioner : public sk::Component, public IToTargetDirection {
    SK_OBJECT(ToTargetPositioner, sk::Component)
public:
    sk::Ref<sk::Transform> pelvis;
    float magnitude = 1;
    sk::Vector3 totargetOffsetIfNoTarget{1, -1, 0};

    sk::Vector3 GetToTargetDirection() const override { return toTrargetDirection_; }
    void SetTarget(sk::Transform* targetToAim) override;
    sk::Transform* target() const { return target_.get(); }

    // One physics step's placement.
    void Place();

    void Start() override;
    void FixedUpdate() override { Place(); }

private:
    sk::Ref<sk::Transform> target_;
    sk::Vector3 toTrargetDirection_{0};
    sk::Ref<WeaponAttachHandler> weaponAttach_;
};

}  // namespace game
