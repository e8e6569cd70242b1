/*
 * Derives one evasion spot from each obstacle and hands out a random one, from all of them or from
 * those near a point. Start must find the obstacles before it computes the spots, since the
 * computation reads that list. A zero vector means no spot, and AIInputHandler then picks another
 * move.
 */
#include "game/ai/tactical_evasion_positions_calculator.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(TacticalEvasionPositionsCalculator) {
    SK_METHODS(GetTacticalPoint, OnObstacleDestrioyed, InvokedSearch, CalculateEvasionspots);
}

namespace {
sk::Vector3 Normalised(sk::Vector3 v) {
    const float l = glm::length(v);
    // Very short vectors become zero, which avoids dividing by almost nothing.
    return l > 1e-5f ? v / l : sk::Vector3(0);
}
}  // namespace

void TacticalEvasionPositionsCalculator::Start() {
    if (sk::GameObject* p = world().FindWithTag("TacticalPoint")) player_ = p->transform();
    InvokedSearch();
    CalculateEvasionspots();
}

void TacticalEvasionPositionsCalculator::InvokedSearch() {
    obstacles_.clear();
    for (sk::GameObject* o : world().FindGameObjectsWithTag("Obstacles")) obstacles_.emplace_back(o);
}

void TacticalEvasionPositionsCalculator::OnObstacleDestrioyed() { StartRoutine(searchLater()); }

sk::Routine TacticalEvasionPositionsCalculator::searchLater() {
    co_await sk::Seconds(0.3f);
    InvokedSearch();
}

void TacticalEvasionPositionsCalculator::CalculateEvasionspots() {
    tacticalEvasionPositions.clear();
    if (!player_) return;
    const sk::Vector3 w = Normalised(player_->position());
    for (const auto& ref : obstacles_) {
        sk::GameObject* o = ref.get();
        if (!o || o->destroyRequested()) continue;
        const sk::Vector3 p = o->transform()->position();
        // Both directions are measured from the world origin. With the obstacle at (10, 0, 0) and
        // player_ at (0, 5, 0), the difference (1, -1, 0) scales to about (4.24, -4.24, 0), giving
        // the spot (14.24, -4.24, 0).
        tacticalEvasionPositions.push_back(p + 6.0f * Normalised(Normalised(p) - w));
    }
}

sk::Vector3 TacticalEvasionPositionsCalculator::GetTacticalPoint() {
    if (tacticalEvasionPositions.empty()) return sk::Vector3(0);
    // Range excludes its upper bound for integers, so the size itself is never drawn as an index.
    return tacticalEvasionPositions[sk::Random::Range(0, static_cast<int>(tacticalEvasionPositions.size()))];
}

sk::Vector3 TacticalEvasionPositionsCalculator::GetTacticalPointNear(sk::Vector3 near, float within) {
    std::vector<sk::Vector3> close;
    for (const sk::Vector3& p : tacticalEvasionPositions)
        if (glm::distance(p, near) <= within) close.push_back(p);
    if (close.empty()) return sk::Vector3(0);
    return close[sk::Random::Range(0, static_cast<int>(close.size()))];
}

}  // namespace game
