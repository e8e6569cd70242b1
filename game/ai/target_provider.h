#pragma once
// Chooses a fighter's target: collects the fighters whose colliders are inside its trigger
// volume, keeps the nearest live one, and points the aim marker at it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class TargetProvider : public sk::Component, public ITargetProvider {
    SK_OBJECT(TargetProvider, sk::Component)
public:
    float calcFrequency = 0.3f;

    ITarget* GetTarget() override { return closestTarget_.get(); }
    void CalculateClosestTarget();

    const std::vector<sk::Ref<ITarget>>& availableTargets() const { return availableTargets_; }
    void Add(ITarget* target);
    void Remove(ITarget* target);

    void Start() override;
    void OnTriggerEnter(sk::Collider* other) override;
    void OnTriggerStay(sk::Collider* other) override;
    bool WantsTriggerStay() const override;
    void OnTriggerExit(sk::Collider* other) override;

private:
    static ITarget* TargetOf(sk::Collider* other);
    bool listed(const ITarget* t) const;

    std::vector<sk::Ref<ITarget>> availableTargets_;
    sk::Ref<ITarget> closestTarget_;
    sk::Ref<ITarget> myTarget_;
    sk::Ref<IToTargetDirection> toTargetdirection_;
    float calcCounter_ = 0;
};

}  // namespace game
