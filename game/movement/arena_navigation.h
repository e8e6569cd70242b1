#pragma once
// Builds the arena's navigation mesh on the play plane, with the obstacles carved out, when the
// arena wakes; rebuilt after an obstacle is destroyed so agents may pass where it stood.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ArenaNavigation : public sk::Component {
    SK_OBJECT(ArenaNavigation, sk::Component)
public:
    sk::Vector2 min{-14, 0};  // walkable area, relative to the arena's position
    sk::Vector2 max{14, 30};
    float agentRadius = 0.5f;
    float cellSize = 0.25f;

    bool Build();
    // Waits for destroyed obstacles to leave before building again.
    void OnObstacleDestrioyed();

    void Awake() override;

private:
    sk::Routine rebuildLater();
};

}  // namespace game
