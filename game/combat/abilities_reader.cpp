/*
 * Answers what a fighter's damage, health and money are by reading curves, with 0 for a curve that
 * is not set. The plain reader takes each curve's own value; the opponents' reader takes damage
 * and health at levels that ComputeLevels has shifted by victories and slot. Those two levels stay
 * 0 until Start or another caller runs ComputeLevels.
 */
#include "game/combat/abilities_reader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "game/core/counters.h"
#include "game/core/curve_reader.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(AbilitiesReader) { SK_FIELDS(Damage, Health, Money); }
SK_REFLECT(AbilitiesReaderAI) {}
SK_REFLECT(aiAbilityReader) { SK_FIELDS(Damage, Health, Money, currentVictories); }

float AbilitiesReader::GetMyDamage() { return Damage ? Damage->GetMyValueFloat() : 0.0f; }
int32_t AbilitiesReader::GetMyHealth() { return Health ? Health->GetMyValueInt() : 0; }
int32_t AbilitiesReader::GetMyMoney() { return Money ? Money->GetMyValueInt() : 0; }
float AbilitiesReader::GetMyDamage(int32_t level) { return Damage ? Damage->GetMyValueCustomFloat(level) : 0.0f; }
int32_t AbilitiesReader::GetMyHealth(int32_t level) { return Health ? Health->GetMyValueCustomInt(level) : 0; }
int32_t AbilitiesReader::GetMyMoney(int32_t level) { return Money ? Money->GetMyValueCustomInt(level) : 0; }

// An opponent nobody gave a slot to fights as the round's first.
void aiAbilityReader::Start() {
    const IRoundSlot* slot = GetComponent<IRoundSlot>();
    ComputeLevels(slot ? slot->RoundSlot() : 0);
}

void aiAbilityReader::ComputeLevels(int32_t slot) {
    const int32_t ld = Damage ? Damage->GetMyLevel() : 0;
    const int32_t lh = Health ? Health->GetMyLevel() : 0;
    const int32_t v = currentVictories ? currentVictories->Value : 0;
    difficultyLevelDmg_ = ld;
    difficultyLevelHP_ = lh;
    // Slot 1 shifts by at most five levels either way: level 7 with 9 victories gives 12. Slots
    // other than 1 and 2 keep the curve's level.
    if (slot == 1) {
        difficultyLevelDmg_ = SaturatingAdd(ld, std::clamp(v, -5, 5));
        difficultyLevelHP_ = SaturatingAdd(lh, std::clamp(v, -5, 5));
    } else if (slot == 2) {
        // Slot 2 adds the victories only while they are below the level: at damage level 12, 20
        // victories count as 10 and give 22, but level 8 stays 8. Health compares one victory
        // more, so at level 5 with 4 victories damage rises to 9 while health stays 5.
        const int32_t c = std::clamp(v, -10, 10);
        difficultyLevelDmg_ = c < ld ? SaturatingAdd(ld, c) : ld;
        difficultyLevelHP_ = std::clamp(SaturatingAdd(v, 1), -10, 10) < lh ? SaturatingAdd(lh, c) : lh;
    }
    // A losing run can push a level below zero: level 3 with -5 gives -2, read as 0.
    difficultyLevelDmg_ = std::max(difficultyLevelDmg_, 0);
    difficultyLevelHP_ = std::max(difficultyLevelHP_, 0);
}

float aiAbilityReader::GetMyDamage() { return Damage ? Damage->GetMyValueCustomFloat(difficultyLevelDmg_) : 0.0f; }
int32_t aiAbilityReader::GetMyHealth() { return Health ? Health->GetMyValueCustomInt(difficultyLevelHP_) : 0; }
int32_t aiAbilityReader::GetMyMoney() { return Money ? Money->GetMyValueInt() : 0; }
float aiAbilityReader::GetMyDamage(int32_t level) { return Damage ? Damage->GetMyValueCustomFloat(level) : 0.0f; }
int32_t aiAbilityReader::GetMyHealth(int32_t level) { return Health ? Health->GetMyValueCustomInt(level) : 0; }
int32_t aiAbilityReader::GetMyMoney(int32_t level) { return Money ? Money->GetMyValueCustomInt(level) : 0; }

}  // namespace game
