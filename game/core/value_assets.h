#pragma once
// Value assets: one shared value each. Every write through MyValue stores the value and then
// tells the callbacks, even when the value did not change.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/type_macros.h"
#include "game/core/save_records.h"

namespace game {

// What the three value assets share: the value, its callbacks and the clearing on enable.
template <class T>
class ValueAsset : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT_TEMPLATE(ValueAsset, sk::Asset)
public:
    using ValueType = T;
    std::string Name;
    T Value{};
    sk::CallbackList<T> MyValueChanged;
    bool savable = false;

    T MyValue() const { return Value; }
    void MyValue(T v) {
        Value = v;
        MyValueChanged.Invoke(v);
    }
    // Names the value after its asset and, unless savable, clears it without telling anyone.
    void OnEnable() override {
        Name = name();
        if (!savable) Value = T{};
    }

protected:
    // A designer tool on the int and bool values only.
    void SetName() { Name = name(); }
};

SK_TEMPLATE_NAME(IntValueAsset, ValueAsset<int32_t>);
SK_TEMPLATE_NAME(FloatValueAsset, ValueAsset<float>);
SK_TEMPLATE_NAME(BoolValueAsset, ValueAsset<bool>);

class IntValue : public ValueAsset<int32_t> {
    SK_OBJECT(IntValue, ValueAsset<int32_t>)
public:
    int32_t defaultValue = 0;
    // Designer setting: the least value a save may give it (0 for levels and counters); a stored
    // value below it loads as this, with a warning.
    int32_t savedMinimum = std::numeric_limits<int32_t>::min();

    using ValueAsset::SetName;
    // Writes Value + amount, held at the type's limits instead of wrapping: how every counter
    // grows.
    void Add(int32_t amount);
    void AutoIncreaseByOne();
    // The one value operation that saves: it asks the loaded save store to save everything.
    void IncreaseBy(int32_t value);

    SaveDataHolder GetMyData() override;
    bool SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;
};

class FloatValue : public ValueAsset<float> {
    SK_OBJECT(FloatValue, ValueAsset<float>)
public:
    SaveDataHolder GetMyData() override;
    bool SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;

    std::pair<std::string, float> GetSavableData() const { return {Name, Value}; }
    // Writes through MyValue when the pair is this value's; `reset` is not used.
    void SetSavable(const std::pair<std::string, float>& pair, bool reset);
};

class BoolValue : public ValueAsset<bool> {
    SK_OBJECT(BoolValue, ValueAsset<bool>)
public:
    using ValueAsset::SetName;
    SaveDataHolder GetMyData() override;
    bool SetMyData(const SaveDataHolder& loadedData) override;
    // A flag has no first-run state of its own: it keeps its value.
    void ResetMyData() override {}
};

}  // namespace game
