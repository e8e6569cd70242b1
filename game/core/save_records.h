#pragma once
// The save contract of persisted data assets and the records of the stored progress.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    // A record that cannot be read is reported to the log and leaves the asset as it was.
    virtual void SetMyData(const SaveDataHolder& loadedData) = 0;
    virtual void ResetMyData() = 0;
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
