#include "game/core/data_center.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/save_json.h"
#include "game/core/save_keeper.h"

namespace game {

SK_REFLECT(DataCenter) {
    SK_FIELDS(dataContainers);
    SK_METHODS(SaveUsingSaveDataHolder, LoadUsingSaveDataHolder, ResetData);
}

namespace {

bool KeptBeforeReset(const std::string& key) { return key.find(kBeforeResetSuffix) != std::string::npos; }

// The record and its backups: what the reset must not lose.
bool IsProgress(const std::string& key) {
    return !KeptBeforeReset(key) && (key == kJsonDataKey || key.rfind(std::string(kJsonDataKey) + ".", 0) == 0);
}

// Members of `stored` that `known` (the same record as this game writes it) lacks, as JSON
// pointers under `at`. Lists are compared element by element with the written list's
// element of the same index or its last.
void UnknownMembers(const sk::Json& stored, const sk::Json& known, const std::string& at,
                    std::vector<std::string>& out) {
    if (stored.is_object() && known.is_object()) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            const auto match = known.find(it.key());
            if (match == known.end()) out.push_back(at + "/" + it.key());
            else UnknownMembers(it.value(), *match, at + "/" + it.key(), out);
        }
    } else if (stored.is_array() && known.is_array() && !known.empty()) {
        for (size_t i = 0; i < stored.size(); ++i)
            UnknownMembers(stored[i], known[std::min(i, known.size() - 1)], at + "/" + std::to_string(i), out);
    }
}

const char* KindName(sk::Preferences::Kind kind) {
    switch (kind) {
        case sk::Preferences::Kind::Int: return "an integer";
        case sk::Preferences::Kind::Float: return "a float";
        case sk::Preferences::Kind::String: return "text";
        case sk::Preferences::Kind::Unknown: return "a kind this game does not know";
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
    if (!prefs) return;
    if (SaveKeeper::Of(world()).owesSave()) {
        sk::log::Warning("DataCenter: the last save did not reach the store, so the progress in memory is newer than "
                         "the stored one; it is kept and saved as soon as the store takes it");
        SaveUsingSaveDataHolder();
        return;
    }
    if (stopAfterReadError(*prefs)) return;
    const int32_t freshBuild = prefs->GetInt(kFreshBuildKey);
    if (stopAfterReadError(*prefs)) return;
    SaveKeeper& keeper = SaveKeeper::Of(world());
    // Once per run at most: a mark the store has not taken yet does not make a later scene's
    // wake reset the progress made since.
    if (freshBuild == 0 && !keeper.resetPutOff() && !keeper.setUpMarkOwed()) {
        if (resetStore(*prefs)) {
            keeper.MarkSetUp();
            return;
        }
        if (!keeper.resetPutOff()) return;  // the store could not be read
    }
    LoadUsingSaveDataHolder();
}

void DataCenter::ResetData() {
    if (sk::Preferences* prefs = store()) resetStore(*prefs);
}

bool DataCenter::resetStore(sk::Preferences& prefs) {
    if (prefs.readFailed()) {
        // Nothing in the store is touched; the values in memory still start afresh.
        for (auto& container : dataContainers)
            if (container) container->ResetMyData();
        stopAfterReadError(prefs);
        return false;
    }
    if (!keepBeforeReset(prefs)) {
        if (stopAfterReadError(prefs)) return false;
        // Wiping now would lose what could not be copied: the player goes on with the stored
        // progress, and the reset waits for the next start, when it is copied aside again.
        SaveKeeper::Of(world()).PutOffReset();
        sk::log::Error("DataCenter: the first-run reset is put off until the next start, since the saved progress "
                       "could not be copied aside; the game goes on with the saved progress");
        return false;
    }
    for (auto& container : dataContainers)
        if (container) container->ResetMyData();
    for (const std::string& key : prefs.Keys())
        if (!KeptBeforeReset(key)) prefs.DeleteKey(key);
    if (stopAfterReadError(prefs)) return false;
    loaded_.clear();
    SaveUsingSaveDataHolder();
    return true;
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
    if (prefs->writesHeld()) sk::log::Warning("DataCenter: progress is not saved: " + prefs->holdReason());
    SaveKeeper::Of(world()).Save(RecordToJson(rawData));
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
        backUpUnreadable(std::string("it is stored as ") + KindName(*kind) + ", not as text");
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
        // Go on as for a missing record; the save waits until the text is safe elsewhere.
        backUpUnreadable(problem);
        SaveUsingSaveDataHolder();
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
    if (!unread.empty()) backUpUnreadable(unread + " did not load");
    keepWhatIsNotUsed(json, records.size());
    if (saveRequested_) SaveUsingSaveDataHolder();
}

void DataCenter::backUpUnreadable(const std::string& problem) {
    SaveKeeper::Of(world()).KeepAsideBeforeNextSave(
        kUnreadableJsonDataKey, "the saved progress under \"" + std::string(kJsonDataKey) + "\" cannot be read (" +
                                    problem + ")");
}

void DataCenter::keepWhatIsNotUsed(const sk::Json& stored, size_t entries) {
    std::vector<std::string> unknown;
    // Each container's record as written now stands for what this game knows of it; the same
    // for every load, so it is written once.
    static const sk::Json shape = [] {
        DataRaw one;
        one.saveDataHolders.resize(1);
        return sk::FieldCodec<DataRaw>::write(one);
    }();
    UnknownMembers(stored, shape, "", unknown);
    const auto& list = stored["saveDataHolders"];
    for (size_t i = 0; i < dataContainers.size() && i < entries; ++i) {
        ISaveDataHolderJson* container = dataContainers[i].get();
        const sk::Json& entry = list[i];
        if (!container || !entry.is_object() || !entry.contains("jsondata") || !entry["jsondata"].is_string()) continue;
        const SaveDataHolder mine = container->GetMyData();
        // An entry of another name was not loaded, so it is no one's to judge.
        if (entries == dataContainers.size() && (!entry.contains("name") || entry["name"] != mine.name)) continue;
        const std::string& storedText = entry["jsondata"].get_ref<const std::string&>();
        if (storedText == mine.jsondata) continue;  // as this game writes it, so nothing unknown
        sk::Json inner, known;
        std::string ignored;
        if (!ParseStoredJson(storedText, inner, ignored) ||
            !ParseStoredJson(mine.jsondata, known, ignored))
            continue;
        UnknownMembers(inner, known, "/saveDataHolders/" + std::to_string(i) + "/jsondata", unknown);
    }
    std::string what;
    if (entries > dataContainers.size())
        what = std::to_string(entries - dataContainers.size()) + " entries more than the " +
               std::to_string(dataContainers.size()) + " data containers";
    if (!unknown.empty()) {
        constexpr size_t kNamed = 5;
        std::string names;
        for (size_t i = 0; i < unknown.size() && i < kNamed; ++i) names += (i ? ", " : "") + unknown[i];
        if (unknown.size() > kNamed) names += ", ...";
        what += (what.empty() ? "" : ", and ") + std::string("members this game does not know (") + names + ")";
    }
    if (what.empty()) return;
    SaveKeeper::Of(world()).KeepAsideBeforeNextSave(
        kExtraJsonDataKey, "the saved progress under \"" + std::string(kJsonDataKey) + "\" holds " + what +
                               ", which the next save leaves out");
}

}  // namespace game
