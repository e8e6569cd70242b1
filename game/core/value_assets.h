#pragma once
// Value assets: one shared value each. Every write through MyValue stores the value and then
// tells the callbacks, even when the value did not change.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "game/core/save_records.h"

namespace game {

class IntValue : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(IntValue, sk::Asset)
public:
    std::string Name;
    int32_t Value = 0;
    sk::CallbackList<int32_t> MyValueChanged;
    bool savable = false;
    int32_t defaultValue = 0;

    int32_t MyValue() const { return Value; }
    void MyValue(int32_t v);

    // Names the value after its asset and, unless savable, clears it without telling anyone.
    void OnEnable() override;
    void SetName();
    void AutoIncreaseByOne();
    // The one value operation that saves: it asks the loaded save store to save everything.
    void IncreaseBy(int32_t value);

    SaveDataHolder GetMyData() override;
    void SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;
};

class FloatValue : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(FloatValue, sk::Asset)
public:
    std::string Name;
    float Value = 0.0f;
    sk::CallbackList<float> MyValueChanged;
    bool savable = false;

    float MyValue() const { return Value; }
    void MyValue(float v);

    void OnEnable() override;

    SaveDataHolder GetMyData() override;
    void SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override;

    std::pair<std::string, float> GetSavableData() const { return {Name, Value}; }
    // Writes through MyValue when the pair is this value's; `reset` is not used.
    void SetSavable(const std::pair<std::string, float>& pair, bool reset);
};

class BoolValue : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(BoolValue, sk::Asset)
public:
    std::string Name;
    bool Value = false;
    sk::CallbackList<bool> MyValueChanged;
    bool savable = false;

    bool MyValue() const { return Value; }
    void MyValue(bool v);

    void OnEnable() override;
    void SetName();

    SaveDataHolder GetMyData() override;
    void SetMyData(const SaveDataHolder& loadedData) override;
    // A flag has no first-run state of its own: it keeps its value.
    void ResetMyData() override {}
};

}  // namespace game
