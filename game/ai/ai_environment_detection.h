#pragma once
// An opponent's pickup sense: hands every collider entering its trigger volume to the brain,
// which goes for guns that nobody holds, and can hand it what is inside again.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Collider;
}

namespace game {

class AIInputHandler;

class AI_EnvironmentDetection : public sk::Component {
    SK_OBJECT(AI_EnvironmentDetection, sk::Component)
public:
    void Start() override;
    void OnTriggerEnter(sk::Collider* other) override;
    void OnTriggerExit(sk::Collider* other) override;

    // Hands everything inside the volume now to the brain again: a gun that came in while the
    // opponent was armed or after another gun touched the sense only then.
    void Resense();

private:
    sk::Ref<AIInputHandler> aiInputHandler_;
    std::vector<sk::Ref<sk::Collider>> inside_;
};

}  // namespace game
