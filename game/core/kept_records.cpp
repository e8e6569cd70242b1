/*
 * Lists the progress records kept aside in the preferences and puts one back as the current
 * record. Both paths share one key test and one reader, so a record listed with a problem is also
 * refused for restoring. A restore reads the chosen record before it writes anything, and sets the
 * first-run flag last.
 */
#include "game/core/kept_records.h"

#include "engine/core/preferences.h"
#include "game/core/data_center.h"
#include "game/core/save_json.h"
#include "game/core/save_keeper.h"

namespace game {
namespace {

// The dot matters: "JsonData.extra" matches, while the current record "JsonData" does not, so it
// cannot be restored over itself.
bool IsKept(const std::string& key) { return key.rfind(std::string(kJsonDataKey) + ".", 0) == 0; }

KeptRecord Read(sk::Preferences& prefs, const std::string& key) {
    KeptRecord kept;
    kept.key = key;
    kept.keptAt = prefs.WrittenAt(key);
    if (prefs.KindOf(key) != sk::Preferences::Kind::String) {
        kept.problem = "it is not stored as text";
        return kept;
    }
    DataRaw record;
    if (!RecordFromJson(std::string_view(prefs.GetString(key)), record, kept.problem)) return kept;
    for (const SaveDataHolder& entry : record.saveDataHolders) {
        // Other names leave the slot null. A value that does not parse leaves its optional empty
        // but sets no problem, so the record stays restorable.
        std::optional<int32_t>* slot = entry.name == "Coins" ? &kept.coins : entry.name == "PlayerLevel" ? &kept.level
                                                                                                          : nullptr;
        IntBasic value;
        std::string ignored;
        if (slot && RecordFromJson(std::string_view(entry.jsondata), value, ignored)) *slot = value.Value;
    }
    return kept;
}

}  // namespace

std::vector<KeptRecord> ListKeptRecords(sk::Preferences& prefs) {
    std::vector<KeptRecord> kept;
    for (const std::string& key : prefs.Keys())
        if (IsKept(key)) kept.push_back(Read(prefs, key));
    return kept;
}

bool RestoreKeptRecord(sk::Preferences& prefs, const std::string& key, std::string& keptCurrent, std::string& error) {
    keptCurrent.clear();
    if (!IsKept(key) || !prefs.HasKey(key)) {
        error = "\"" + key + "\" is not a kept record (see the list without a key)";
        return false;
    }
    const KeptRecord record = Read(prefs, key);
    if (!record.problem.empty()) {
        error = "\"" + key + "\" cannot be read (" + record.problem + "); the game would only keep it aside again";
        return false;
    }
    if (prefs.HasKey(kJsonDataKey)) {
        // An empty result means the copy failed; stopping here keeps the current record from being
        // overwritten without one.
        keptCurrent = CopyAside(prefs, kJsonDataKey, kBeforeRestoreJsonDataKey);
        if (keptCurrent.empty()) {
            error = "the current record could not be kept aside, so it is left in place";
            return false;
        }
    }
    // The copy counts only once the stored value compares equal to its source.
    if (!prefs.CopyKey(key, kJsonDataKey) || !prefs.SameValue(key, kJsonDataKey)) {
        error = "the record could not be written under \"" + std::string(kJsonDataKey) + "\"";
        return false;
    }
    // A restored record is loaded, not reset, on the next start.
    if (!prefs.SetInt(kFreshBuildKey, 1)) {
        error = "the first-run flag could not be written";
        return false;
    }
    return true;
}

}  // namespace game
