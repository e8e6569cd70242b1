#pragma once
// An opponent's pickup sense: hands every collider entering its trigger volume to the brain,
// which goes for guns that nobody holds.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AIInputHandler;

class AI_EnvironmentDetection : public sk::Component {
    SK_OBJECT(AI_EnvironmentDetection, sk::Component)
public:
    void Start() override;
    void OnTriggerEnter(sk::Collider* other) override;

private:
    sk::Ref<AIInputHandler> aiInputHandler_;
};

}  // namespace game
