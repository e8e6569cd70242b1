/*
 * Places the player and the opponents on shuffled spawn points. StartUp() collects the tagged
 * points, shuffles them, puts the player on the first and, after a short wait, spawns the round's
 * opponents if the onboarding value is 1. CalculatePosition() moves positions from points_ to
 * given_ as it hands them out, and spawn() draws from it for each opponent. SpawnOnboarding()
 * covers the value 0 with a single opponent.
 */
#include "game/match/enemy_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/utility.h"
#include "game/core/value_assets.h"
#include "game/match/enemy_knockout_material_assign_handler.h"
#include "game/match/knockout_data.h"

namespace game {

SK_REFLECT(EnemySpawner) {
    SK_FIELDS(knockOut, aiEnemy, aiEnemyOnboarding, player, onboarding);
    SK_METHODS(OnEnemyReadyToInstantiate, SpawnOnboarding, RandomizeSpawnPoints);
}

void EnemySpawner::Start() { StartRoutine(StartUp()); }

sk::Routine EnemySpawner::StartUp() {
    spawnPoints_.clear();
    for (sk::GameObject* point : world().FindGameObjectsWithTag(kSpawnPointTag)) spawnPoints_.emplace_back(point);
    RandomizeSpawnPoints();
    // The player draws before the opponents, so its position becomes given_[0], the entry that
    // sharing skips.
    if (player) {
        player->transform()->setPosition(CalculatePosition());
        sk::log::Info("Player placed at ({:.1f}, {:.1f}) in {}", player->transform()->position().x,
                      player->transform()->position().y, arenaName());
    }
    co_await sk::Seconds(0.04f);
    if (onboarding && onboarding->Value == 1) OnEnemyReadyToInstantiate();
}

void EnemySpawner::RandomizeSpawnPoints() {
    Utility::ShuffleArray(spawnPoints_, sk::Random::Range(0, 999));
    // Starts the handing out afresh in the new order. A later call therefore makes points
    // available again even if fighters were already placed on them.
    points_.clear();
    given_.clear();
    reuse_ = 0;
    for (auto& point : spawnPoints_)
        if (point) points_.push_back(point->transform()->position());
}

std::string EnemySpawner::arenaName() const {
    // The first point that still exists supplies the name, taken from the root of its hierarchy;
    // it is used in log messages only.
    for (const auto& point : spawnPoints_)
        if (point) return point->transform()->root()->gameObject()->name();
    return "the arena";
}

sk::Vector3 EnemySpawner::CalculatePosition() {
    if (!points_.empty()) {
        const sk::Vector3 next = points_.front();
        points_.pop_front();
        given_.push_back(next);
        return next;
    }
    // Out of points: cycle through the ones given to opponents (index 0 was the player's).
    if (given_.size() < 2) {
        sk::log::Warning("EnemySpawner: {} has no spawn point for another fighter; it starts at the spawner", arenaName());
        return transform()->position();
    }
    // Reused points are not added to given_, so the cycle keeps its length. With the player's P
    // and then A and B given out, reuse_ 0, 1 and 2 yield indices 1, 2 and 1: A, B, A.
    const sk::Vector3 again = given_[1 + reuse_ % (given_.size() - 1)];
    ++reuse_;
    sk::log::Warning("EnemySpawner: {} has run out of spawn points; a fighter shares one already used", arenaName());
    return again;
}

sk::GameObject* EnemySpawner::spawn(const sk::Ref<sk::GameObject>& source, int32_t slot) {
    // Checked before a position is drawn, so a missing template does not use up a spawn point.
    if (!source) return nullptr;
    const sk::Vector3 at = CalculatePosition();
    sk::GameObject* enemy = world().Instantiate(source.get(), at, sk::QuaternionFromEuler({0, -180, 0}));
    if (!enemy) return nullptr;
    spawned_.emplace_back(enemy);
    // Has to run before the log line below, which reports the myId that SetEnemy() assigns.
    if (auto* identity = enemy->GetComponent<EnemyKnockoutMaterialAssignHandler>()) identity->SetEnemy(slot);
    const auto* identity = enemy->GetComponent<EnemyKnockoutMaterialAssignHandler>();
    sk::log::Info("Opponent {} (identity {}) at ({:.1f}, {:.1f})", slot, identity ? identity->myId : -1, at.x, at.y);
    return enemy;
}

void EnemySpawner::OnEnemyReadyToInstantiate() {
    const size_t slots = knockOut ? knockOut->roundEnemies.size() : 0;
    // The loop index doubles as the slot that SetEnemy() looks up in the same roundEnemies list.
    // Without knockOut, or with an empty list, nobody is spawned.
    for (size_t k = 0; k < slots; ++k) spawn(aiEnemy, static_cast<int32_t>(k));
}

void EnemySpawner::SpawnOnboarding() {
    // Runs at most once per spawner, and only while the onboarding value exists and is 0; a call
    // refused for its value leaves the flag clear, so a later one can still succeed.
    if (spawnedOnboardingDone_ || !onboarding || onboarding->Value != 0) return;
    spawnedOnboardingDone_ = true;
    spawn(aiEnemyOnboarding, 0);
}

}  // namespace game
