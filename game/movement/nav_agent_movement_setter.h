#pragma once
// On an opponent's invisible navigation-agent object: forwards destinations to the agent once
// the round has started, and names the point the ragdoll trails.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class NavMeshAgent;
}

namespace game {

class BoolValue;

class NavAgentMovementSetter : public sk::Component {
    SK_OBJECT(NavAgentMovementSetter, sk::Component)
public:
    sk::Ref<sk::Transform> offsetfollowtransform;
    sk::Ref<sk::NavMeshAgent> agent;  // its own object's agent when left empty
    sk::Ref<BoolValue> gameStarted;

    // Dropped, not remembered, before the round has started.
    void SetPosition(sk::Vector3 position);
    sk::Transform* GetOffsetFollowTarget() const { return offsetfollowtransform.get(); }

    void Awake() override;
};

}  // namespace game
