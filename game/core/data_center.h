#pragma once
// The save store: writes every listed data asset into one record under "JsonData" and reads
// it back each time its scene wakes.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/save_records.h"

namespace sk {
class Preferences;
}

namespace game {

// Preferences keys of the stored progress.
inline constexpr const char* kJsonDataKey = "JsonData";
inline constexpr const char* kFreshBuildKey = "FRESHBUILD";
// Where an unreadable "JsonData" text is kept before anything overwrites it; later ones get
// ".2", ".3", ... so no earlier copy is lost either.
inline constexpr const char* kUnreadableJsonDataKey = "JsonData.unreadable";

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
    // The first-run reset: resets every container, deletes every preferences key, saves.
    void ResetData();

private:
    sk::Preferences* store() const;
    // Keeps the unreadable text under a backup key; false if even that could not be written.
    bool backUpUnreadable(sk::Preferences& prefs, const std::string& text, const std::string& problem);
};

}  // namespace game
