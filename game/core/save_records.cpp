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
    std::string err;
    Object* o = ctx.resolve(j, err);
    if (!o) {
        ctx.error(err);
        return;
    }
    Target* t = ConvertObject<Target>(o);
    if (!t) {
        ctx.error("reference " + j.dump() + " is a " + o->type().name + ", which is not saved");
        return;
    }
    v = t;
}

Json SavedAssetCodec::write(const Ref<Target>& v) { return WriteObjectReference(dynamic_cast<const Object*>(v.get())); }

void SavedAssetCodec::copy(Ref<Target>& dst, const Ref<Target>& src, CloneContext& ctx) {
    Target* s = src.get();
    dst = s ? ConvertObject<Target>(ctx.remap(dynamic_cast<Object*>(s))) : nullptr;
}

}  // namespace sk
