#pragma once
// A breakable arena obstacle: each bullet takes one point, and the last one breaks it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class GameEvent;
class BlipMe;

class DestructableObject : public sk::Component, public IDestructible {
    SK_OBJECT(DestructableObject, sk::Component)
public:
    float health = 30;

    sk::Transform* GetMyBodyTarget() override { return transform(); }
    void HitMe(int32_t damage) override;
    void MyAction(sk::Vector3 forceDirection) override;

    GameEvent* OnObstacleDestroyed() const { return onObstacleDestroyed_.get(); }

    void Start() override;

private:
    sk::Ref<GameEvent> onObstacleDestroyed_;
    sk::Ref<BlipMe> blip_;
};

}  // namespace game
