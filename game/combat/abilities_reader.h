#pragma once
// What a fighter's upgrade levels give it: start health, bonus damage and money value, read
// from curves. Opponents' levels follow the player's run of victories and their slot in the round.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class CurveReader;
class IntValue;

// The player's reader; the opponents' plain reader behaves the same.
class AbilitiesReader : public sk::Component, public IAbilityReader {
    SK_OBJECT(AbilitiesReader, sk::Component)
public:
    sk::Ref<CurveReader> Damage;
    sk::Ref<CurveReader> Health;
    sk::Ref<CurveReader> Money;

    float GetMyDamage() override;
    int32_t GetMyHealth() override;
    int32_t GetMyMoney() override;
    float GetMyDamage(int32_t level) override;
    int32_t GetMyHealth(int32_t level) override;
    int32_t GetMyMoney(int32_t level) override;
};

class AbilitiesReaderAI : public AbilitiesReader {
    SK_OBJECT(AbilitiesReaderAI, AbilitiesReader)
};

class aiAbilityReader : public sk::Component, public IAbilityReader {
    SK_OBJECT(aiAbilityReader, sk::Component)
public:
    sk::Ref<CurveReader> Damage;
    sk::Ref<CurveReader> Health;
    sk::Ref<CurveReader> Money;
    sk::Ref<IntValue> currentVictories;

    int32_t difficultyLevelDmg() const { return difficultyLevelDmg_; }
    int32_t difficultyLevelHP() const { return difficultyLevelHP_; }
    // The levels for an opponent in `slot` of its round (0, 1, 2, ...).
    void ComputeLevels(int32_t slot);

    float GetMyDamage() override;
    int32_t GetMyHealth() override;
    int32_t GetMyMoney() override;
    float GetMyDamage(int32_t level) override;
    int32_t GetMyHealth(int32_t level) override;
    int32_t GetMyMoney(int32_t level) override;

    void Start() override;

private:
    int32_t difficultyLevelDmg_ = 0;
    int32_t difficultyLevelHP_ = 0;
};

}  // namespace game
