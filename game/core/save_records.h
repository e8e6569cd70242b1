#pragma once
// The save contract of persisted data assets and the records of the stored progress.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/field_codec_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"

namespace game {

// One data asset's record: `name` identifies the asset, `jsondata` is its own record as text.
struct SaveDataHolder {
    SK_RECORD(SaveDataHolder)
    std::string name;
    std::string jsondata;
};

// The whole text stored under "JsonData".
struct DataRaw {
    SK_RECORD(DataRaw)
    std::vector<SaveDataHolder> saveDataHolders;
};

struct IntBasic {
    SK_RECORD(IntBasic)
    IntBasic() = default;
    IntBasic(std::string name, int32_t value) : Name(std::move(name)), Value(value) {}
    std::string Name;
    int32_t Value = 0;
};

struct FloatBasic {
    SK_RECORD(FloatBasic)
    FloatBasic() = default;
    FloatBasic(std::string name, float value) : Name(std::move(name)), Value(value) {}
    std::string Name;
    float Value = 0.0f;
};

// BoolValue's record; its field is spelt `value` in the stored format.
struct Booler {
    SK_RECORD(Booler)
    Booler() = default;
    Booler(std::string name, bool v) : Name(std::move(name)), value(v) {}
    std::string Name;
    bool value = false;
};

// Implemented by every data asset the save store lists.
class ISaveDataHolderJson {
public:
    virtual ~ISaveDataHolderJson() = default;
    virtual SaveDataHolder GetMyData() = 0;
    // Applies the record; false when it cannot be read (bad JSON, wrong kinds, numbers out of
    // range), which leaves the asset exactly as it was and has the save store keep the stored
    // text before anything overwrites it. ReadSaveRecord (save_json.h) does the reading.
    virtual bool SetMyData(const SaveDataHolder& loadedData) = 0;
    virtual void ResetMyData() = 0;
    // A container the stored record has no entry for (it is newer than the save) starts as on
    // a fresh installation.
    virtual void StartWithoutRecord() { ResetMyData(); }
};

// A name-and-value form that the save store does not use.
template <class T>
class ISavable {
public:
    virtual ~ISavable() = default;
    virtual std::pair<std::string, T> GetSavableData() = 0;
    // Applies the value only when the pair's name is the asset's.
    virtual void SetSavable(const std::pair<std::string, T>& pair) = 0;
};

}  // namespace game

// An entry of a list of saved assets is never empty: records load by position, so a gap would
// hand every later asset its neighbour's record.
template <>
struct sk::FieldCodec<sk::Ref<game::ISaveDataHolderJson>> {
    using Target = game::ISaveDataHolderJson;
    static std::string name() { return "Ref<ISaveDataHolderJson>"; }
    static void read(Ref<Target>& v, const Json& j, LoadContext& ctx);
    static Json write(const Ref<Target>& v);
    static void copy(Ref<Target>& dst, const Ref<Target>& src, CloneContext& ctx);
};
