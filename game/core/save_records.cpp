/*
 * Registers the fields of the stored record types with reflection, which is what reading a record
 * from JSON goes by.
 */
#include "game/core/save_records.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(SaveDataHolder) {
    SK_FIELDS(name, jsondata);
}

SK_REFLECT(DataRaw) { SK_FIELDS(saveDataHolders); }

SK_REFLECT(IntBasic) {
    SK_FIELDS(Name, Value);
}

SK_REFLECT(FloatBasic) {
    SK_FIELDS(Name, Value);
}

SK_REFLECT(Booler) {
    SK_FIELDS(Name, value);
}

}  // namespace game
