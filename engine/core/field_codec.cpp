/*
 * Holds the codec parts that need no template: reading float groups, colours and layer masks,
 * writing object references, and walking the fields of reflected records. Readers report problems
 * through the LoadContext and return normally, so one pass can collect many errors. The record
 * functions see only a TypeInfo and untyped pointers, and hand each field to its own FieldInfo,
 * which does the typed work.
 */
#include "engine/core/field_codec.h"

#include <cstdlib>
#include <memory>

#include "engine/core/asset.h"

namespace sk {

// Scalars show their value, as in integer 5, while lists and objects show only their kind, which
// keeps messages short.
std::string JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool " + j.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer " + j.dump();
        case Json::value_t::number_float: return "number " + j.dump();
        case Json::value_t::string: return "string " + j.dump();
        case Json::value_t::array: return "list";
        case Json::value_t::object: return "object";
        default: return "value";
    }
}

bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.error(std::string("expected ") + what + ", found " + JsonKindName(j));
        return false;
    }
    // Checks every element before the first one is stored, so a bad third number cannot leave out
    // half overwritten.
    for (size_t i = 0; i < n; ++i)
        if (!j[i].is_number() || !InFloatRange<float>(j[i].get<double>())) {
            ctx.error(std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonKindName(j[i]) +
                      (j[i].is_number() ? ", out of range for float" : ""));
            return false;
        }
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

void FieldCodec<Color>::read(Color& c, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (!Color::FromHex(j.get<std::string>(), c)) ctx.error("expected colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
        return;
    }
    // Three numbers go through a temporary because alpha must be set to 1; [1, 0, 0] becomes 1, 0,
    // 0, 1. Anything that is neither a string nor a three-element list falls through to the
    // four-float read, which also reports wrong kinds and lengths.
    if (j.is_array() && j.size() == 3) {
        float rgb[3];
        if (ReadFloats(j, rgb, 3, ctx, "Color [r, g, b] or [r, g, b, a]")) c = {rgb[0], rgb[1], rgb[2], 1};
        return;
    }
    ReadFloats(j, &c.r, 4, ctx, "Color [r, g, b, a] or \"#rrggbb\"");
}

void FieldCodec<LayerMask>::read(LayerMask& m, const Json& j, LoadContext& ctx) {
    // JSON values built in code can hold a non-negative number as signed, so both integer kinds
    // are accepted.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0)) {
        const uint64_t bits = j.get<uint64_t>();
        if (bits > std::numeric_limits<uint32_t>::max()) ctx.error(JsonKindName(j) + " has bits beyond the 32 layers");
        else m.value = static_cast<uint32_t>(bits);
        return;
    }
    if (j.is_string() && j.get<std::string>() == "Everything") {
        m = LayerMask::Everything();
        return;
    }
    if (!j.is_array()) {
        ctx.error("expected a list of layer names, found " + JsonKindName(j));
        return;
    }
    // Starts from no layers and sets one bit per name: layers 0 and 3 give 1 | 8 = 9. A repeated
    // name changes nothing, and a bad entry is reported while the others still count.
    m.value = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, i);
        if (!j[i].is_string()) {
            ctx.error("expected a layer name, found " + JsonKindName(j[i]));
            continue;
        }
        const int layer = ctx.layer(j[i].get<std::string>());
        if (layer < 0) ctx.error("unknown layer " + j[i].dump());
        else m.value |= 1u << layer;
    }
}

Json WriteObjectReference(const Object* o) {
    if (!o) return nullptr;
    // References are written by name only, so an asset gives {"asset": name} and a component adds
    // its type name beside "object".
    if (dynamic_cast<const Asset*>(o)) return Json{{"asset", o->name()}};
    Json j{{"object", o->name()}};
    if (dynamic_cast<const Component*>(o)) j["component"] = o->type().name;
    return j;
}

void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected " + type.name + " as an object, found " + JsonKindName(j));
        return;
    }
    // Only keys present in the JSON are touched, so an omitted field keeps the value it had.
    // Unknown keys are reported and skipped, and the rest are still read.
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope scope(ctx, it.key());
        const FieldInfo* f = type.findField(it.key());
        if (!f) {
            std::string known;
            for (auto& n : type.fieldNames()) known += (known.empty() ? "" : ", ") + n;
            ctx.error("unknown field \"" + it.key() + "\" on " + type.name + " (fields: " + known + ")");
            continue;
        }
        f->read(self, it.value(), ctx);
    }
}

Json WriteRecordFields(const TypeInfo& type, const void* self) {
    Json out = Json::object();
    type.forEachField([&](const FieldInfo& f, const TypeInfo&) { out[f.name] = f.write(self); });
    return out;
}

void CopyRecordFields(const TypeInfo& type, void* self, const void* source, CloneContext& ctx) {
    // Goes field by field instead of assigning the whole record, so that references nested in it
    // are remapped through ctx.
    type.forEachField([&](const FieldInfo& f, const TypeInfo&) { f.copy(self, source, ctx); });
}

}  // namespace sk
