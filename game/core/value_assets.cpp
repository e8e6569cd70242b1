/*
 * Carries the int, float and bool values to and from save records, and gives the int one its ways
 * to grow. Add and SetSavable write through MyValue, so callbacks hear of the change; loading and
 * the resets that change anything assign Value directly and tell nobody. Each load reads into a
 * local record first, so an unreadable record returns false and leaves the value as it was.
 */
#include "game/core/value_assets.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/counters.h"
#include "game/core/data_center.h"
#include "game/core/save_json.h"

namespace game {

SK_REFLECT_TEMPLATE((class T), ValueAsset<T>) {
    SK_FIELDS(Value, savable);
    t.runState({"Value"});
    // MyValue is both getter and setter; the signature void(T) picks the setter.
    t.template method<void(T)>("MyValue", &ValueAsset<T>::MyValue);
}
SK_REFLECT_INSTANCE(ValueAsset<int32_t>);
SK_REFLECT_INSTANCE(ValueAsset<float>);
SK_REFLECT_INSTANCE(ValueAsset<bool>);

// IntValue

void IntValue::Add(int32_t amount) { MyValue(SaturatingAdd(Value, amount)); }

// Held at the limit like any Add: 2147483647 stays 2147483647.
void IntValue::AutoIncreaseByOne() { Add(1); }

void IntValue::IncreaseBy(int32_t value) {
    // Comes before the save so that the store writes the new total; without a store the increase
    // still stands and its callbacks have run.
    Add(value);
    sk::World* world = sk::World::CurrentOrNull();
    DataCenter* store = world ? world->FindObjectOfType<DataCenter>() : nullptr;
    if (!store) {
        sk::log::Error("IncreaseBy on \"" + name() + "\": no save store is loaded, so the new value is not saved");
        return;
    }
    store->SaveUsingSaveDataHolder();
}

SaveDataHolder IntValue::GetMyData() { return {Name, RecordToJson(IntBasic(Name, Value))}; }

bool IntValue::SetMyData(const SaveDataHolder& loadedData) {
    IntBasic record;
    if (!ReadSaveRecord(loadedData, record)) return false;
    // With savedMinimum 0, a stored -3 loads as 0 and a stored 0 passes unchanged. The field's
    // default is the lowest int32, which lets every stored value through.
    if (record.Value < savedMinimum) {
        sk::log::Warning("save record \"{}\" holds {}, below its least value {}; it loads as {}", loadedData.name,
                         record.Value, savedMinimum, savedMinimum);
        record.Value = savedMinimum;
    }
    Value = record.Value;
    return true;
}

void IntValue::ResetMyData() { Value = defaultValue; }

SK_REFLECT(IntValue) {
    SK_FIELDS(defaultValue, savedMinimum);
    SK_METHODS(SetName, Add, AutoIncreaseByOne, IncreaseBy);
}

// FloatValue

SaveDataHolder FloatValue::GetMyData() { return {Name, RecordToJson(FloatBasic(Name, Value))}; }

bool FloatValue::SetMyData(const SaveDataHolder& loadedData) {
    sk::log::Info("Float value: " + loadedData.jsondata);
    FloatBasic record;
    if (!ReadSaveRecord(loadedData, record)) return false;
    Value = record.Value;
    return true;
}

// Floats have no configurable default, unlike IntValue, so a reset goes to zero.
void FloatValue::ResetMyData() { Value = 0.0f; }

void FloatValue::SetSavable(const std::pair<std::string, float>& pair, bool) {
    if (pair.first == Name) MyValue(pair.second);
}

SK_REFLECT(FloatValue) {}

// BoolValue

SaveDataHolder BoolValue::GetMyData() { return {Name, RecordToJson(Booler(Name, Value))}; }

bool BoolValue::SetMyData(const SaveDataHolder& loadedData) {
    Booler record;
    if (!ReadSaveRecord(loadedData, record)) return false;
    Value = record.value;
    return true;
}

SK_REFLECT(BoolValue) { SK_METHODS(SetName); }

}  // namespace game
