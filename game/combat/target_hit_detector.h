#pragma once
// A fighter as something to aim at and hit: passes damage to its health and pushes its pelvis.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class TargetHitDetector : public sk::Component, public ITarget {
    SK_OBJECT(TargetHitDetector, sk::Component)
public:
    sk::Ref<sk::Transform> pelvis;  // carries the ragdoll's main body
    bool playerOrAi = false;

    bool Dead() const override { return dead_; }
    void Dead(bool value) override { dead_ = value; }
    bool PlayerOrAi() const override { return playerOrAi; }
    void MyAction(sk::Vector3 forceDirection) override;
    void HitMe(int32_t damage, ITarget* sender) override;
    sk::Transform* GetMyBodyTarget() override { return pelvis.get(); }

    void Start() override;

private:
    sk::Ref<IHealthHandler> healthHandler_;
    bool dead_ = false;
};

}  // namespace game
