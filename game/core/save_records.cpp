/*
 * Registers the fields of the save records with reflection and implements the codec for references
 * to saved data assets. ReadStoredRecord looks members up by these field names, so their spelling
 * and case are part of the save format: renaming one makes existing records skip that field.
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

namespace sk {

using SavedAssetCodec = FieldCodec<Ref<game::ISaveDataHolderJson>>;

void SavedAssetCodec::read(Ref<Target>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        ctx.error("an entry of the saved data assets is empty; every entry must name a data asset that saves "
                  "(records load by position, so a gap shifts every later one)");
        return;
    }
    // The reference is assigned only when it resolves; otherwise `v` keeps what it held.
    if (Target* t = ResolveReference<Target>(j, ctx, "which is not saved")) v = t;
}

Json SavedAssetCodec::write(const Ref<Target>& v) { return WriteObjectReference(ObjectOf(v.get())); }

void SavedAssetCodec::copy(Ref<Target>& dst, const Ref<Target>& src, CloneContext& ctx) {
    dst = CloneReference(src.get(), ctx);
}

}  // namespace sk
