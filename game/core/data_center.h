#pragma once
// The save store: writes every listed data asset into one record under "JsonData" and reads
// it back each time its scene wakes. Nothing stored is ever overwritten or wiped unread: what
// cannot be read is kept under a backup key first, and a store that fails to read is left
// alone for the rest of the run. A save that fails is kept and tried again (SaveKeeper); until
// one succeeds, waking loads nothing, since the progress in memory is the newer.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/json_fwd.h"
#include "engine/core/ref.h"
#include "game/core/save_records.h"

namespace sk {
class Preferences;
}

namespace game {

// Preferences keys of the stored progress.
inline constexpr const char* kJsonDataKey = "JsonData";
inline constexpr const char* kFreshBuildKey = "FRESHBUILD";
// Where an unreadable "JsonData" value is kept before anything overwrites it; later ones get
// ".2", ".3", ... so no earlier copy is lost either.
inline constexpr const char* kUnreadableJsonDataKey = "JsonData.unreadable";
// Where a record that holds more than this game uses (more entries than containers, members it
// does not know) is kept before the first save writes it without them.
inline constexpr const char* kExtraJsonDataKey = "JsonData.extra";
// The first-run reset copies the record and its backups to their own key with this suffix
// ("JsonData.beforeReset", "JsonData.unreadable.beforeReset", ...) and leaves such keys alone.
// `skyknock --restore-progress` lists and restores them.
inline constexpr const char* kBeforeResetSuffix = ".beforeReset";

class DataCenter : public sk::Component {
    SK_OBJECT(DataCenter, sk::Component)
public:
    // Designer setting: the persisted assets; the list order is the record order.
    std::vector<sk::Ref<ISaveDataHolderJson>> dataContainers;
    // The record built by the last save.
    DataRaw rawData;

    // Loads, or on a fresh installation resets everything and marks the build as set up.
    void Awake() override;

    void SaveUsingSaveDataHolder();
    void LoadUsingSaveDataHolder();
    // The first-run reset: resets every container, deletes every preferences key (after
    // copying the progress aside), saves. When the progress cannot be copied aside, nothing is
    // reset and the store is left as it is: the wakes of this run load the stored progress, and
    // the reset waits for the next start.
    void ResetData();

private:
    sk::Preferences* store() const;
    // True (after logging) when the store could not be read: then nothing is written in this run.
    bool stopAfterReadError(const sk::Preferences& prefs) const;
    // Has the value under "JsonData" kept under a backup key before the next save writes it.
    void backUpUnreadable(const std::string& problem);
    // Keeps the text aside when it holds members or entries that the next save would drop.
    void keepWhatIsNotUsed(const sk::Json& stored, size_t entries);
    // Copies the record and its backups aside before the reset wipes the store.
    bool keepBeforeReset(sk::Preferences& prefs);
    // The reset itself; false when it was not done: the store could not be read, or what it
    // holds could not be copied aside (then the reset is put off for the run).
    bool resetStore(sk::Preferences& prefs);

    // The entries read by the last load, by position: an empty slot in the list saves the
    // entry it had, so no later record shifts.
    std::vector<SaveDataHolder> loaded_;
    // Saves asked for while the containers load wait for the end of the load.
    bool loading_ = false;
    bool saveRequested_ = false;
};

}  // namespace game
