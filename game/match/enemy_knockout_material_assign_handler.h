#pragma once
// Gives a spawned opponent its roster identity: the identity of one round slot, and that
// identity's material on the body's renderers.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class MeshRenderer;
}

namespace game {

class KnockoutData;

class EnemyKnockoutMaterialAssignHandler : public sk::Component, public IRoundSlot {
    SK_OBJECT(EnemyKnockoutMaterialAssignHandler, sk::Component)
public:
    sk::Ref<KnockoutData> knockout;
    std::vector<sk::Ref<sk::MeshRenderer>> myMeshrenderers;
    int32_t myId = -1;
    int32_t firstOrSecond = 0;

    void SetEnemy(int32_t firstSecond);
    int32_t RoundSlot() const override { return firstOrSecond; }
};

}  // namespace game
