#pragma once
// Evasion spots for an attacking opponent: one beside each arena obstacle, on the side away from
// the tactical reference point as seen from the arena's centre, rebuilt every frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class TacticalEvasionPositionsCalculator : public sk::Component {
    SK_OBJECT(TacticalEvasionPositionsCalculator, sk::Component)
public:
    std::vector<sk::Vector3> tacticalEvasionPositions;

    sk::Vector3 GetTacticalPoint();
    // A random spot within `within` of `near`; zero when there is none.
    sk::Vector3 GetTacticalPointNear(sk::Vector3 near, float within);
    void OnObstacleDestrioyed();
    void InvokedSearch();
    void CalculateEvasionspots();

    void Start() override;
    void Update() override { CalculateEvasionspots(); }

private:
    sk::Routine searchLater();

    sk::Ref<sk::Transform> player_;
    std::vector<sk::Ref<sk::GameObject>> obstacles_;
};

}  // namespace game
