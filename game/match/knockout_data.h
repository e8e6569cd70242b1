#pragma once
// The knockout tournament: a roster of N entries (one stands for the player), each with an
// identity that picks its colour, worked through R opponents a round. Saved as "fighters".
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"
#include "game/core/save_records.h"

namespace sk {
class Material;
}

namespace game {

class IntValue;
class GameEvent;

struct EnemyDatas {
    SK_RECORD(EnemyDatas)
    bool player = false;
    bool defeated = false;
    // An index into the roster's materials; -1 marks an empty roster.
    int32_t myId = 0;
    friend bool operator==(const EnemyDatas&, const EnemyDatas&) = default;
};

// The stored form of the roster.
struct EnemyDataSavableJsonHolder {
    SK_RECORD(EnemyDataSavableJsonHolder)
    std::vector<EnemyDatas> roundFighters;
    std::vector<EnemyDatas> ArenaFighters;
};

inline constexpr const char* kFightersRecordName = "fighters";

class KnockoutData : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(KnockoutData, sk::Asset)
public:
    std::vector<sk::Ref<sk::Material>> availableMaterials;
    std::vector<int32_t> enemyIds;
    int32_t roundEnemiesNumber = 3;
    std::vector<EnemyDatas> roundEnemies;
    sk::Ref<IntValue> numberOfEnemiesInArena;
    std::vector<EnemyDatas> allArenaEnemies;
    sk::Ref<IntValue> remainingEnemies;
    sk::Ref<GameEvent> triggerSave;

    // A roster never loaded or reset yet still has its R round slots.
    void OnEnable() override;

    void Chose12RandomEnemies();
    void ChooseRoundEnemies();
    void OnRoundWonEliminateDeadOponents();
    void CheckForTotalVictory();
    int32_t GetSurvivors() const;

    SaveDataHolder GetMyData() override;
    // A record that cannot be read is reported (so the store keeps its text) and, as a roster
    // that cannot be played, replaced by a new tournament.
    bool SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;
    // A save from before the roster existed: start as a new player would, with a drawn roster.
    void StartWithoutRecord() override;

    // The material of an identity, or null when the identity names none.
    sk::Material* MaterialOf(int32_t id) const;

private:
    int32_t rosterSize() const;
};

}  // namespace game
