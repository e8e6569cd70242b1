#include "game/core/data_center.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/save_json.h"

namespace game {

sk::Preferences* DataCenter::store() const {
    sk::Preferences* prefs = world().preferences();
    if (!prefs) sk::log::Error("DataCenter: no preferences store is open; progress is neither loaded nor saved");
    return prefs;
}

void DataCenter::Awake() {
    sk::Preferences* prefs = store();
    if (!prefs) return;
    if (prefs->GetInt(kFreshBuildKey) != 0) {
        LoadUsingSaveDataHolder();
        return;
    }
    ResetData();
    prefs->SetInt(kFreshBuildKey, 1);
}

void DataCenter::ResetData() {
    sk::Preferences* prefs = store();
    if (!prefs) return;
    for (auto& container : dataContainers)
        if (container) container->ResetMyData();
    prefs->DeleteAll();
    SaveUsingSaveDataHolder();
}

void DataCenter::SaveUsingSaveDataHolder() {
    sk::Preferences* prefs = store();
    if (!prefs) return;
    rawData = DataRaw{};
    for (auto& container : dataContainers)
        if (container) rawData.saveDataHolders.push_back(container->GetMyData());
    prefs->SetString(kJsonDataKey, RecordToJson(rawData));
    sk::log::Info("Saved to player prefs: " + prefs->GetString(kJsonDataKey));
}

void DataCenter::LoadUsingSaveDataHolder() {
    sk::Preferences* prefs = store();
    if (!prefs) return;
    const std::string text = prefs->GetString(kJsonDataKey);
    if (text.empty()) {
        SaveUsingSaveDataHolder();
        return;
    }

    DataRaw stored;
    sk::Json json;
    std::string problem;
    if (ParseStoredJson(text, json, problem)) {
        if (!json.is_object() || !json.contains("saveDataHolders"))
            problem = "expected an object with a \"saveDataHolders\" list, found " + sk::JsonKindName(json);
        else
            RecordFromJson(json, stored, problem);
    }
    if (!problem.empty()) {
        // Go on as for a missing record, but only once the text is safe elsewhere.
        if (backUpUnreadable(*prefs, text, problem)) SaveUsingSaveDataHolder();
        return;
    }

    const auto& records = stored.saveDataHolders;
    if (dataContainers.size() == records.size()) {
        for (size_t i = 0; i < dataContainers.size(); ++i) {
            ISaveDataHolderJson* container = dataContainers[i].get();
            if (container && container->GetMyData().name == records[i].name) container->SetMyData(records[i]);
        }
    } else {
        for (size_t i = 0; i < dataContainers.size() && i < records.size(); ++i)
            if (ISaveDataHolderJson* container = dataContainers[i].get()) container->SetMyData(records[i]);
    }
}

bool DataCenter::backUpUnreadable(sk::Preferences& prefs, const std::string& text, const std::string& problem) {
    std::string key = kUnreadableJsonDataKey;
    for (int n = 2; prefs.HasKey(key) && prefs.GetString(key) != text; ++n)
        key = std::string(kUnreadableJsonDataKey) + "." + std::to_string(n);
    if (!prefs.HasKey(key)) prefs.SetString(key, text);
    if (prefs.GetString(key) != text) {
        sk::log::Error("DataCenter: the saved progress under \"" + std::string(kJsonDataKey) + "\" cannot be read (" +
                       problem + ") and could not be backed up; it is left as it is and nothing is saved");
        return false;
    }
    sk::log::Error("DataCenter: the saved progress under \"" + std::string(kJsonDataKey) + "\" cannot be read (" +
                   problem + "); the text is kept under \"" + key +
                   "\" and the game goes on with the values in memory");
    return true;
}

SK_REFLECT(DataCenter) {
    SK_FIELDS(dataContainers);
    SK_METHODS(SaveUsingSaveDataHolder, LoadUsingSaveDataHolder, ResetData);
}

}  // namespace game
