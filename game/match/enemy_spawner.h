#pragma once
// Places the player's fighter and the round's opponents on the arena's spawn points, in a
// shuffled order, each opponent wearing its roster identity.
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class IntValue;
class KnockoutData;

inline constexpr const char* kSpawnPointTag = "SpawnPoint";

class EnemySpawner : public sk::Component {
    SK_OBJECT(EnemySpawner, sk::Component)
public:
    sk::Ref<KnockoutData> knockOut;
    sk::Ref<sk::GameObject> aiEnemy;
    sk::Ref<sk::GameObject> aiEnemyOnboarding;
    sk::Ref<sk::GameObject> player;
    sk::Ref<IntValue> onboarding;

    void OnEnemyReadyToInstantiate();
    void SpawnOnboarding();
    // The next spawn position. Once the points run out, the points already given to opponents
    // are used again in the same order (never the player's), with a warning naming the arena.
    sk::Vector3 CalculatePosition();
    void RandomizeSpawnPoints();

    const std::vector<sk::Ref<sk::GameObject>>& spawnPoints() const { return spawnPoints_; }
    // Every opponent created in this scene, in order.
    const std::vector<sk::Ref<sk::GameObject>>& spawned() const { return spawned_; }

    void Start() override;

private:
    sk::Routine StartUp();
    sk::GameObject* spawn(const sk::Ref<sk::GameObject>& source, int32_t slot);
    std::string arenaName() const;

    std::vector<sk::Ref<sk::GameObject>> spawnPoints_;
    std::deque<sk::Vector3> points_;
    std::vector<sk::Vector3> given_;  // handed out, the player's first
    size_t reuse_ = 0;
    bool spawnedOnboardingDone_ = false;
    std::vector<sk::Ref<sk::GameObject>> spawned_;
};

}  // namespace game
