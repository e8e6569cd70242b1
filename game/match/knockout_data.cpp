/*
 * Draws the knockout roster, advances it after each won round, and saves and restores it.
 * Chose12RandomEnemies deals out the identities and the player's place, then ChooseRoundEnemies
 * fills the round slots from opponents still in. OnRoundWonEliminateDeadOponents reads those slots
 * to find who was beaten, so it must run before they are chosen again. The roster and the slots
 * are tied together only by myId, which is why they are stored and loaded as one record.
 */
#include "game/match/knockout_data.h"

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "game/core/game_event.h"
#include "game/core/save_json.h"
#include "game/core/utility.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(EnemyDatas) { SK_FIELDS(player, defeated, myId); }

SK_REFLECT(EnemyDataSavableJsonHolder) { SK_FIELDS(roundFighters, ArenaFighters); }

SK_REFLECT(KnockoutData) {
    SK_FIELDS(availableMaterials, roundEnemiesNumber, roundEnemies, numberOfEnemiesInArena, allArenaEnemies,
              remainingEnemies, triggerSave);
    t.runState({"roundEnemies", "allArenaEnemies"});
    SK_METHODS(Chose12RandomEnemies, ChooseRoundEnemies, OnRoundWonEliminateDeadOponents, CheckForTotalVictory,
               ResetMyData);
}

// A missing asset or a negative value counts as zero, which keeps the casts to size_t from
// producing a huge size.
int32_t KnockoutData::rosterSize() const {
    return numberOfEnemiesInArena ? std::max<int32_t>(numberOfEnemiesInArena->Value, 0) : 0;
}

sk::Material* KnockoutData::MaterialOf(int32_t id) const {
    if (id < 0 || id >= static_cast<int32_t>(availableMaterials.size())) return nullptr;
    return availableMaterials[static_cast<size_t>(id)].get();
}

void KnockoutData::OnEnable() {
    if (roundEnemies.empty()) roundEnemies.assign(static_cast<size_t>(std::max<int32_t>(roundEnemiesNumber, 0)), EnemyDatas{});
}

// The number of entries comes from rosterSize, whatever the name says.
void KnockoutData::Chose12RandomEnemies() {
    const int32_t n = rosterSize();
    allArenaEnemies.assign(static_cast<size_t>(n), EnemyDatas{});
    enemyIds.resize(availableMaterials.size());
    std::iota(enemyIds.begin(), enemyIds.end(), 0);
    if (remainingEnemies) remainingEnemies->MyValue(n);
    const int playerPosition = sk::Random::Range(0, n);
    // Shuffling a list of distinct ids gives each entry its own colour: with four materials and
    // three entries, an order of 2, 0, 3, 1 deals 2, 0 and 3. The copy leaves enemyIds in
    // ascending order.
    std::vector<int32_t> shuffled = enemyIds;
    Utility::ShuffleArray(shuffled, sk::Random::Range(0, 999));
    if (static_cast<int32_t>(shuffled.size()) < n)
        sk::log::Error("KnockoutData \"{}\": {} entries need as many materials, but there are only {}; the entries "
                       "without one are left out of the draw",
                       name(), n, shuffled.size());
    for (int32_t i = 0; i < n; ++i) {
        EnemyDatas& entry = allArenaEnemies[static_cast<size_t>(i)];
        if (i == playerPosition) entry.player = true;
        // With 12 entries and 10 materials, entries 10 and 11 get no identity from the draw and
        // start defeated, except the player's.
        if (i < static_cast<int32_t>(shuffled.size())) entry.myId = shuffled[static_cast<size_t>(i)];
        else entry.defeated = !entry.player;  // no colour to show: never drawn into a round
    }
    ChooseRoundEnemies();
    if (triggerSave) triggerSave->Raise();
}

// Shuffles indices, not the roster itself, because the board matches its badges to entries by
// position.
void KnockoutData::ChooseRoundEnemies() {
    std::vector<int> order(allArenaEnemies.size());
    std::iota(order.begin(), order.end(), 0);
    Utility::ShuffleArray(order, sk::Random::Range(0, 999));
    // Bounded by the real length of the list as well, so a list shorter than roundEnemiesNumber is
    // never written past its end.
    const size_t slots = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(roundEnemiesNumber, 0)), roundEnemies.size());
    size_t k = 0;
    for (int index : order) {
        const EnemyDatas& entry = allArenaEnemies[static_cast<size_t>(index)];
        // Example with two slots, order 3, 0, 4, 1, 2, the player at 0 and entry 4 defeated: slot
        // 0 takes entry 3, slot 1 takes entry 1, and entry 2 is passed over because the slots are
        // full.
        if (entry.defeated || entry.player || k >= slots) continue;
        roundEnemies[k].myId = entry.myId;
        ++k;
    }
}

void KnockoutData::OnRoundWonEliminateDeadOponents() {
    for (EnemyDatas& entry : allArenaEnemies)
        for (const EnemyDatas& slot : roundEnemies)
            if (entry.myId == slot.myId) {
                entry.defeated = true;
                if (remainingEnemies) remainingEnemies->Add(-1);
            }
    // Runs after the loops, so the survivors are counted with the whole round marked.
    CheckForTotalVictory();
}

// One survivor means the player is alone, as the player's entry counts too. The next tournament is
// then drawn at once, and that draw also asks for a save.
void KnockoutData::CheckForTotalVictory() {
    if (GetSurvivors() != 1) return;
    ResetMyData();
    Chose12RandomEnemies();
}

int32_t KnockoutData::GetSurvivors() const {
    int32_t survivors = 0;
    for (const EnemyDatas& entry : allArenaEnemies)
        if (!entry.defeated) ++survivors;
    return survivors;
}

SaveDataHolder KnockoutData::GetMyData() {
    EnemyDataSavableJsonHolder holder{roundEnemies, allArenaEnemies};
    return {kFightersRecordName, RecordToJson(holder)};
}

// Works in a fixed order: read, trim to the present size, check the identities, then either draw a
// new tournament or keep the roster. The result tells only whether the record could be read; a
// readable one may still have been replaced.
bool KnockoutData::SetMyData(const SaveDataHolder& loadedData) {
    EnemyDataSavableJsonHolder holder;
    const bool readable = ReadSaveRecord(loadedData, holder);
    if (!readable) {
        sk::log::Error("save record \"{}\": a new tournament is drawn in place of the roster that cannot be read",
                       loadedData.name);
        // Discards whatever a failed read may have filled in; the empty lists then lead to the new
        // draw below.
        holder = {};
    }
    allArenaEnemies = std::move(holder.ArenaFighters);
    roundEnemies = std::move(holder.roundFighters);
    // The content sets the tournament's size: a saved roster is never spawned beyond it.
    const size_t fighters = static_cast<size_t>(rosterSize());
    const size_t slots = static_cast<size_t>(std::max<int32_t>(roundEnemiesNumber, 0));
    bool repaired = false;
    // Cuts only lists that are too long: of 15 saved entries in a tournament of 12, the last three
    // go. A shorter list stays as it is.
    auto trim = [&](std::vector<EnemyDatas>& list, size_t size, const char* what) {
        if (list.size() <= size) return;
        sk::log::Warning("save record \"{}\" holds {} {}, but the tournament has {}; the ones past {} are dropped",
                         loadedData.name, list.size(), what, size, size);
        list.resize(size);
        repaired = true;
    };
    trim(allArenaEnemies, fighters, "roster entries");
    trim(roundEnemies, slots, "round slots");
    // An identity of -1 passes here because it marks an empty roster, which is tested separately
    // below. With 10 materials, 9 passes and 10 fails; with no materials at all, the upper limit
    // is not applied.
    const auto badIdentity = [&](const EnemyDatas& e) {
        return e.myId < -1 || (!availableMaterials.empty() && e.myId >= static_cast<int32_t>(availableMaterials.size()));
    };
    const bool unusable = std::any_of(allArenaEnemies.begin(), allArenaEnemies.end(), badIdentity) ||
                          std::any_of(roundEnemies.begin(), roundEnemies.end(), badIdentity);
    if (unusable)
        sk::log::Warning("save record \"{}\" names a fighter without a colour (of {}); a new tournament is drawn",
                         loadedData.name, availableMaterials.size());
    // Emptiness is tested before the first elements are read. Looking at the first is enough to
    // spot a reset roster, since ResetMyData writes -1 into all of them.
    if (unusable || roundEnemies.empty() || allArenaEnemies.empty() || roundEnemies[0].myId == -1 ||
        allArenaEnemies[0].myId == -1) {
        // The slots must have their size before the draw, because ChooseRoundEnemies fills
        // existing slots and adds none.
        roundEnemies.assign(slots, EnemyDatas{});
        allArenaEnemies.assign(fighters, EnemyDatas{});
        Chose12RandomEnemies();  // asks for the save that stores it
    } else if (repaired && triggerSave) {
        triggerSave->Raise();  // the record is stored as it loaded
    }
    return readable;
}

// Leaves a blank roster and neither draws nor saves. CheckForTotalVictory and StartWithoutRecord
// follow it with a draw.
void KnockoutData::ResetMyData() {
    enemyIds.clear();
    // The -1 has to be written out: a default entry has identity 0, which is a valid material
    // index.
    roundEnemies.assign(static_cast<size_t>(std::max<int32_t>(roundEnemiesNumber, 0)), EnemyDatas{false, false, -1});
    allArenaEnemies.assign(static_cast<size_t>(rosterSize()), EnemyDatas{false, false, -1});
    enemyIds.resize(availableMaterials.size());
    std::iota(enemyIds.begin(), enemyIds.end(), 0);
}

void KnockoutData::StartWithoutRecord() {
    ResetMyData();
    roundEnemies.assign(static_cast<size_t>(std::max<int32_t>(roundEnemiesNumber, 0)), EnemyDatas{});
    // Fills the roster and raises triggerSave, so the new tournament gets a record of its own.
    Chose12RandomEnemies();
}

}  // namespace game
