/*
 * Runs one visit to the unlock screen. Start notes the last earned level, lets CheckForUnlock
 * grant weapons or pick the next target, works out where the bar should end, starts the routine
 * that moves it and puts a copy of the chosen weapon on show. The steps pass their results on
 * through shared members such as unlockWeapon_, nextWeaponId and totalProgression_, so their order
 * matters. Unlock flags and bar progress are written straight into the weapon settings.
 */
#include "game/economy/spawn_unlock_model.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/core/game_event.h"
#include "game/core/utility.h"
#include "game/core/value_assets.h"
#include "game/economy/unlock_display.h"

namespace game {

SK_REFLECT(SpawnUnlockModel) {
    SK_FIELDS(weapons, playerLevel, totalRound, nextWeaponId, nextUnlockLevel, lastUnlockedlevel, lastTotalRound,
              spawnPosition, weaponUnlocked, allWeaponsUnlocked_Empty, weaponUnlockedNow, progression, allUnlocked);
    SK_METHODS(CheckForUnlock, CalculateUnlockProgression);
}

int32_t SpawnUnlockModel::level() const { return playerLevel ? playerLevel->Value : 0; }

void SpawnUnlockModel::Start() {
    if (weaponUnlockedNow) weaponUnlockedNow->MyValue(false);
    if (progression) progression->MyValue(0);
    lastTotalRound = totalRound ? totalRound->Value : 0;
    // Read before CheckForUnlock, which may mark weapons as earned and so change the answer.
    lastUnlockedlevel = GetLastUnlockGun();
    CheckForUnlock();
    if (noMoreUnlocks_) {
        sk::log::Diagnostic("All Unlocked");
        return;
    }
    WeaponSettings* settings = unlockWeapon_.get();
    // Opens the bar at the progress stored for this weapon; the routine moves it from there later.
    if (progression && settings) progression->MyValue(settings->unlockProgression);
    CalculateUnlockProgression();
    StartRoutine(Progression());
    sk::Transform* at = spawnPosition.get();
    sk::GameObject* source = weapons && nextWeaponId >= 0 && static_cast<size_t>(nextWeaponId) < weapons->weapons.size()
                                 ? weapons->weapons[static_cast<size_t>(nextWeaponId)].get()
                                 : nullptr;
    if (!at || !source) return;
    sk::GameObject* copy = world().Instantiate(source, at->position(), sk::Quaternion(1, 0, 0, 0), at);
    shownWeapon_ = copy;
    if (UnlockDisplay* display = copy->GetComponentInChildren<UnlockDisplay>(true))
        shownModel_ = display->DeactivateWeapon(at);
}

void SpawnUnlockModel::OnDestroy() {
    // DeactivateWeapon moves the model out of the copied weapon, so destroying the copy alone
    // would leave the model behind.
    for (sk::GameObject* o : {shownModel_.get(), shownWeapon_.get()})
        if (o && !o->destroyRequested()) world().Destroy(o);
}

void SpawnUnlockModel::grant(WeaponSettings& settings, int32_t index) {
    settings.unlocked = true;
    settings.reported = true;
    nextWeaponId = index;
    unlockWeapon_ = &settings;
}

void SpawnUnlockModel::CheckForUnlock() {
    const int32_t lv = level();
    const size_t count = weapons ? weapons->weapons.size() : 0;
    bool granted = false;
    for (size_t i = 0; i < count; ++i) {
        WeaponSettings* s = weapons->SettingsOf(i);
        // The level must match exactly: at level 5 a weapon set to 5 is granted, one set to 4 is
        // not. If several match, all are granted and the last in the list becomes the one on show.
        if (!s || s->unlocked || s->reported || s->unlockLevel != lv) continue;
        sk::log::Diagnostic("Weapon {} Unlocked", s->name());
        if (weaponUnlocked) weaponUnlocked->Raise();
        if (weaponUnlockedNow) weaponUnlockedNow->MyValue(true);
        grant(*s, static_cast<int32_t>(i));
        granted = true;
    }
    if (!(weaponUnlockedNow ? weaponUnlockedNow->Value : granted)) {
        for (size_t i = 0; i < count; ++i) {
            WeaponSettings* s = weapons->SettingsOf(i);
            // The first locked weapon above the player's level wins, in list order, even if a
            // later one needs a lower level: nextUnlockAssigned_ stops further picks.
            if (!s || s->unlocked || s->reported || s->unlockLevel <= lv || nextUnlockAssigned_) continue;
            nextWeaponId = static_cast<int32_t>(i);
            nextUnlockLevel = s->unlockLevel;
            unlockWeapon_ = s;
            initialProgressionLevel_ = s->unlockProgression;
            nextUnlockAssigned_ = true;
        }
    }
    if (nextUnlockAssigned_ || granted) return;
    sk::log::Diagnostic("ALl guns unlocked");
    if (allWeaponsUnlocked_Empty) allWeaponsUnlocked_Empty->Raise();
    if (allUnlocked) allUnlocked->MyValue(1);
    noMoreUnlocks_ = true;
}

void SpawnUnlockModel::CalculateUnlockProgression() {
    // On a visit that grants a weapon the bar is full: the weapon on show is the one just won.
    if (weaponUnlockedNow && weaponUnlockedNow->Value) {
        totalProgression_ = 1;
        return;
    }
    // Equal levels would give the remap a range of zero width, so the bar counts as full instead.
    if (nextUnlockLevel == lastUnlockedlevel) {
        totalProgression_ = 1;
        return;
    }
    // With the last unlock at level 3, the next at 8 and the player at 5, the bar ends at 2 / 5 =
    // 0.4.
    totalProgression_ = Utility::RemapValues(static_cast<float>(lastUnlockedlevel), static_cast<float>(nextUnlockLevel),
                                             0, 1, static_cast<float>(level()));
}

int32_t SpawnUnlockModel::GetLastUnlockGun() {
    if (!weapons) return 0;
    // Searches from the end, so the answer is the last earned weapon in list order; that is the
    // highest level only while the list is sorted by level.
    for (size_t i = weapons->weapons.size(); i-- > 0;) {
        const WeaponSettings* s = weapons->SettingsOf(i);
        if (s && s->unlockLevel <= level() && s->unlocked && s->reported) return s->unlockLevel;
    }
    return 0;
}

// Stops at the first weapon that either lies ahead or is due at this very level, and grants it in
// the second case. A result of 0 can mean the first weapon or that none was found.
int32_t SpawnUnlockModel::GetNextWeaponToUnlock() {
    const size_t count = weapons ? weapons->weapons.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        WeaponSettings* s = weapons->SettingsOf(i);
        if (!s) continue;
        if (!s->unlocked && !s->reported && s->unlockLevel > level()) {
            nextUnlockLevel = s->unlockLevel;
            return static_cast<int32_t>(i);
        }
        if (s->unlockLevel == level() && !s->reported) {
            sk::log::Diagnostic("Weapon unlocked");
            sk::log::Diagnostic("Weapon unlocked");
            s->unlocked = true;
            s->reported = true;
            if (weaponUnlocked) weaponUnlocked->Raise();
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

void SpawnUnlockModel::Update() {
    // Developer shortcut: G steps to the next weapon.
    if (!sk::Input::GetKeyUp("g")) return;
    // Comes first because it may grant a weapon, which GetLastUnlockGun then counts.
    nextWeaponId = GetNextWeaponToUnlock();
    lastUnlockedlevel = GetLastUnlockGun();
    CalculateUnlockProgression();
}

sk::Routine SpawnUnlockModel::Progression() {
    float counter = 0;
    co_await sk::Seconds(1);
    // The counter grows before it is used, so the last pass goes beyond 0.8 and t is held at 1,
    // which lands the bar on its end value. From 0.2 toward 0.6, a counter of 0.4 gives t 0.5 and
    // a bar of 0.4.
    while (counter <= 0.8f) {
        counter += sk::Time::deltaTime();
        const float t = std::clamp(std::min(counter / 0.8f, 1.0f), 0.0f, 1.0f);
        if (progression) {
            progression->MyValue(initialProgressionLevel_ + (totalProgression_ - initialProgressionLevel_) * t);
            if (WeaponSettings* s = unlockWeapon_.get()) s->unlockProgression = progression->Value;
        }
        co_await sk::NextFrame();
    }
}

}  // namespace game
