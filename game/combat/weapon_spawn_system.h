#pragma once
// Numbers the weapon list, replaces every gun the level placed by a random unlocked gun, and can
// drop one more on the navigation mesh.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class WeaponList;
class IntValue;

class WeaponSpawnSystem : public sk::Component {
    SK_OBJECT(WeaponSpawnSystem, sk::Component)
public:
    sk::Ref<WeaponList> weaponList;
    sk::Ref<IntValue> onboarding;  // 0 while the onboarding round is still due
    float mindistance = 10;

    const std::vector<sk::Ref<sk::GameObject>>& unlockedGuns() const { return unlockedGuns_; }
    // Where the level placed its guns: the arena's gun places, noted when they were swapped.
    const std::vector<sk::Vector3>& gunPlaces() const { return gunPlaces_; }

    void OnStartWeaponSwapper();
    void SpawnOneWeapon();
    // A random unlocked gun at `position`, unrotated; null when no gun is unlocked.
    sk::GameObject* SpawnWeaponAt(sk::Vector3 position);
    sk::Vector3 NavMeshSamplePoint();

    void Start() override;

    // Draws tried before the mesh point nearest the origin is taken.
    static constexpr int kSampleAttempts = 16;

private:
    sk::GameObject* randomUnlockedGun() const;
    // One drawn place, before it is put on the mesh.
    sk::Vector3 Candidate();
    std::vector<sk::Ref<sk::GameObject>> unlockedGuns_;
    std::vector<sk::Vector3> gunPlaces_;
};

}  // namespace game
