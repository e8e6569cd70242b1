#pragma once
// An arena trigger volume: the first time the player's fighter flies into it, the round's
// opponents are released and the designer's responses run.
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace game {

class EnemySpawner;

class TriggerAction : public sk::Component {
    SK_OBJECT(TriggerAction, sk::Component)
public:
    sk::ResponseList<> OnTriggerAction;
    sk::LayerMask detectionLayer;

    bool done() const { return done_; }

    void Start() override;
    void OnTriggerEnter(sk::Collider* other) override;

private:
    sk::Ref<EnemySpawner> enemyspawner_;
    bool done_ = false;
};

}  // namespace game
