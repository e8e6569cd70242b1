#pragma once
// The unlock screen: turns the player's level into a bar toward the next weapon, shows that
// weapon's model, and grants weapons whose unlock level the player has just reached. The
// progress toward a weapon is kept in its settings, so it is saved with them.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class BoolValue;
class FloatValue;
class GameEvent;
class IntValue;
class WeaponList;
class WeaponSettings;

class SpawnUnlockModel : public sk::Component {
    SK_OBJECT(SpawnUnlockModel, sk::Component)
public:
    sk::Ref<WeaponList> weapons;
    sk::Ref<IntValue> playerLevel;
    sk::Ref<IntValue> totalRound;
    int32_t nextWeaponId = 0;
    int32_t nextUnlockLevel = 0;
    int32_t lastUnlockedlevel = 0;
    int32_t lastTotalRound = 0;
    sk::Ref<sk::Transform> spawnPosition;
    sk::Ref<GameEvent> weaponUnlocked;
    sk::Ref<GameEvent> allWeaponsUnlocked_Empty;
    sk::Ref<BoolValue> weaponUnlockedNow;
    sk::Ref<FloatValue> progression;
    sk::Ref<IntValue> allUnlocked;

    void Start() override;
    void Update() override;
    // The model on show goes with the screen.
    void OnDestroy() override;
    void CheckForUnlock();
    void CalculateUnlockProgression();
    int32_t GetLastUnlockGun();
    int32_t GetNextWeaponToUnlock();

    float totalProgression() const { return totalProgression_; }
    WeaponSettings* unlockWeapon() const { return unlockWeapon_.get(); }
    bool noMoreUnlocks() const { return noMoreUnlocks_; }

private:
    sk::Routine Progression();
    void grant(WeaponSettings& settings, int32_t index);
    int32_t level() const;

    bool nextUnlockAssigned_ = false;
    bool noMoreUnlocks_ = false;
    float initialProgressionLevel_ = 0;
    sk::Ref<WeaponSettings> unlockWeapon_;
    float totalProgression_ = 0;
    sk::Ref<sk::GameObject> shownWeapon_, shownModel_;
};

}  // namespace game
