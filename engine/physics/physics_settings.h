#pragma once
// Designer settings of the simulation: one asset in the content, read by the physics world at
// every step (so a tool's --set reaches it).
#include "engine/core/asset.h"

namespace sk {

class PhysicsSettings : public Asset {
    SK_OBJECT(PhysicsSettings, Asset)
public:
    // Constraint solver passes per step: jointed ragdolls sag past their limits with fewer, and
    // every pass costs the whole solve again.
    int solverIterations = 20;
};

}  // namespace sk
