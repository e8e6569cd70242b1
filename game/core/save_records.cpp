#include "game/core/save_records.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(SaveDataHolder) {
    t.field("name", &SaveDataHolder::name);
    t.field("jsondata", &SaveDataHolder::jsondata);
}

SK_REFLECT(DataRaw) { t.field("saveDataHolders", &DataRaw::saveDataHolders); }

SK_REFLECT(IntBasic) {
    t.field("Name", &IntBasic::Name);
    t.field("Value", &IntBasic::Value);
}

SK_REFLECT(FloatBasic) {
    t.field("Name", &FloatBasic::Name);
    t.field("Value", &FloatBasic::Value);
}

SK_REFLECT(Booler) {
    t.field("Name", &Booler::Name);
    t.field("value", &Booler::value);
}

}  // namespace game
