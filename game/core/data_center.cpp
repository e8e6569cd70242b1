#include "game/core/data_center.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/save_json.h"

namespace game {

SK_REFLECT(DataCenter) {
    SK_FIELDS(dataContainers);
    SK_METHODS(SaveUsingSaveDataHolder, LoadUsingSaveDataHolder, ResetData);
}

namespace {

// Copies `from` to `base`, or to base.2, base.3, ...: the first key that is free or already
// holds the same value. The key used, or empty when the copy could not be confirmed.
std::string CopyAside(sk::Preferences& prefs, const std::string& from, const std::string& base) {
    std::string key = base;
    for (int n = 2; prefs.HasKey(key) && !prefs.SameValue(from, key) && !prefs.readFailed(); ++n)
        key = base + "." + std::to_string(n);
    if (prefs.readFailed()) return "";
    if (!prefs.HasKey(key) && !prefs.CopyKey(from, key)) return "";
    return prefs.SameValue(from, key) ? key : "";
}

bool KeptBeforeReset(const std::string& key) { return key.find(kBeforeResetSuffix) != std::string::npos; }

// The record and its backups: what the reset must not lose.
bool IsProgress(const std::string& key) {
    return !KeptBeforeReset(key) && (key == kJsonDataKey || key.rfind(kUnreadableJsonDataKey, 0) == 0);
}

const char* KindName(sk::Preferences::Kind kind) {
    switch (kind) {
        case sk::Preferences::Kind::Int: return "an integer";
        case sk::Preferences::Kind::Float: return "a float";
        case sk::Preferences::Kind::String: return "text";
    }
    return "another kind";
}

}  // namespace

sk::Preferences* DataCenter::store() const {
    sk::Preferences* prefs = world().preferences();
    if (!prefs) sk::log::Error("DataCenter: no preferences store is open; progress is neither loaded nor saved");
    return prefs;
}

bool DataCenter::stopAfterReadError(const sk::Preferences& prefs) const {
    if (!prefs.readFailed()) return false;
    sk::log::Error("DataCenter: the preferences store could not be read; progress is neither loaded nor saved "
                   "while the game runs, and the game goes on with the values in memory");
    return true;
}

void DataCenter::Awake() {
    sk::Preferences* prefs = store();
    if (!prefs || stopAfterReadError(*prefs)) return;
    const int32_t freshBuild = prefs->GetInt(kFreshBuildKey);
    if (stopAfterReadError(*prefs)) return;
    if (freshBuild != 0) {
        LoadUsingSaveDataHolder();
        return;
    }
    ResetData();
    if (!prefs->writesHeld()) prefs->SetInt(kFreshBuildKey, 1);
}

void DataCenter::ResetData() {
    sk::Preferences* prefs = store();
    if (!prefs) return;
    for (auto& container : dataContainers)
        if (container) container->ResetMyData();
    if (stopAfterReadError(*prefs)) return;
    if (!keepBeforeReset(*prefs)) {
        prefs->HoldWrites("the saved progress could not be copied aside before the first-run reset");
        return;
    }
    for (const std::string& key : prefs->Keys())
        if (!KeptBeforeReset(key)) prefs->DeleteKey(key);
    if (stopAfterReadError(*prefs)) return;
    loaded_.clear();
    SaveUsingSaveDataHolder();
}

bool DataCenter::keepBeforeReset(sk::Preferences& prefs) {
    const std::vector<std::string> keys = prefs.Keys();
    if (prefs.readFailed()) return false;
    for (const std::string& key : keys) {
        if (!IsProgress(key)) continue;
        const std::string kept = CopyAside(prefs, key, key + kBeforeResetSuffix);
        if (kept.empty()) {
            sk::log::Error("DataCenter: the first-run reset found \"" + key +
                           "\" and could not copy it aside; the store is left as it is");
            return false;
        }
        sk::log::Warning("DataCenter: the first-run reset found \"" + key + "\"; it is kept under \"" + kept + "\"");
    }
    return true;
}

void DataCenter::SaveUsingSaveDataHolder() {
    if (loading_) {
        saveRequested_ = true;
        return;
    }
    sk::Preferences* prefs = store();
    if (!prefs) return;
    rawData = DataRaw{};
    for (size_t i = 0; i < dataContainers.size(); ++i) {
        if (ISaveDataHolderJson* container = dataContainers[i].get())
            rawData.saveDataHolders.push_back(container->GetMyData());
        else  // an empty slot keeps its place, and the entry it had
            rawData.saveDataHolders.push_back(i < loaded_.size() ? loaded_[i] : SaveDataHolder{});
    }
    if (prefs->writesHeld()) {
        sk::log::Warning("DataCenter: progress is not saved: " + prefs->holdReason());
        return;
    }
    if (!prefs->SetString(kJsonDataKey, RecordToJson(rawData))) return;
    sk::log::Info("Saved to player prefs: " + prefs->GetString(kJsonDataKey));
}

void DataCenter::LoadUsingSaveDataHolder() {
    sk::Preferences* prefs = store();
    if (!prefs || stopAfterReadError(*prefs)) return;
    const auto kind = prefs->KindOf(kJsonDataKey);
    if (stopAfterReadError(*prefs)) return;
    if (!kind) {
        SaveUsingSaveDataHolder();
        return;
    }
    if (*kind != sk::Preferences::Kind::String) {
        if (backUpUnreadable(*prefs, std::string("it is stored as ") + KindName(*kind) + ", not as text"))
            SaveUsingSaveDataHolder();
        return;
    }
    const std::string text = prefs->GetString(kJsonDataKey);
    if (stopAfterReadError(*prefs)) return;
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
        if (backUpUnreadable(*prefs, problem)) SaveUsingSaveDataHolder();
        return;
    }

    const auto& records = stored.saveDataHolders;
    const bool sameCount = dataContainers.size() == records.size();
    if (!sameCount)
        sk::log::Warning("DataCenter: the saved record has " + std::to_string(records.size()) + " entries for " +
                         std::to_string(dataContainers.size()) + " data containers; they load by position");
    loaded_ = records;
    // A container may ask for a save while it loads (a roster that draws a new tournament); the
    // save waits until every container has its stored values, or it would write the later ones'
    // defaults over their saved progress.
    loading_ = true;
    saveRequested_ = false;
    std::string unread;
    for (size_t i = 0; i < dataContainers.size() && i < records.size(); ++i) {
        ISaveDataHolderJson* container = dataContainers[i].get();
        const SaveDataHolder& record = records[i];
        if (!container || (record.name.empty() && record.jsondata.empty())) continue;  // an empty slot's place
        if (sameCount && container->GetMyData().name != record.name) continue;
        if (!container->SetMyData(record))
            unread += (unread.empty() ? "" : ", ") + ("entry " + std::to_string(i) + " \"" + record.name + "\"");
    }
    // Containers newer than the save start as on a fresh installation, and the record is
    // completed with them at once.
    for (size_t i = records.size(); i < dataContainers.size(); ++i)
        if (ISaveDataHolderJson* container = dataContainers[i].get()) {
            container->StartWithoutRecord();
            saveRequested_ = true;
        }
    loading_ = false;
    // The containers that could not read theirs keep their values, and the next save writes
    // those: the stored text goes aside first.
    bool safe = true;
    if (!unread.empty()) safe = backUpUnreadable(*prefs, unread + " did not load");
    if (saveRequested_ && safe) SaveUsingSaveDataHolder();
}

bool DataCenter::backUpUnreadable(sk::Preferences& prefs, const std::string& problem) {
    const std::string key = CopyAside(prefs, kJsonDataKey, kUnreadableJsonDataKey);
    if (key.empty()) {
        sk::log::Error("DataCenter: the saved progress under \"" + std::string(kJsonDataKey) + "\" cannot be read (" +
                       problem + ") and could not be backed up; it is left as it is and nothing is saved");
        prefs.HoldWrites("the unreadable saved progress could not be backed up");
        return false;
    }
    sk::log::Error("DataCenter: the saved progress under \"" + std::string(kJsonDataKey) + "\" cannot be read (" +
                   problem + "); it is kept under \"" + key + "\" and the game goes on with the values in memory");
    return true;
}

}  // namespace game
