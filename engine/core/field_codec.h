#pragma once
// How each kind of field reads from content, writes to JSON and copies into an instance.
// Add a FieldCodec specialisation to make a new type usable as a reflected field.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/enum_names.h"
#include "engine/core/fatal.h"
#include "engine/core/field_codec_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/layers.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/core/response_list.h"

namespace sk {

// The name a type has in messages and operation signatures. Reflected types give their
// declared name without building their type information, so a type may refer to itself.
template <class T>
std::string TypeNameOf() {
    // The order matters: the type's own constant comes first, then the codec's name, then the
    // pointed-to type, and last the demangled name without its namespace, so sk::Rigidbody gives
    // Rigidbody.
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else if constexpr (requires { FieldCodec<T>::name(); }) return FieldCodec<T>::name();
    else if constexpr (std::is_pointer_v<T>) return TypeNameOf<std::remove_cv_t<std::remove_pointer_t<T>>>();
    else {
        std::string n = DemangledName(typeid(T));
        const auto colon = n.rfind("::");
        return colon == std::string::npos ? n : n.substr(colon + 2);
    }
}

std::string JsonKindName(const Json& j);

template <>
struct FieldCodec<bool> {
    static std::string name() { return "bool"; }
    static void read(bool& v, const Json& j, LoadContext& ctx) {
        // Only JSON true and false are accepted; 0 and 1 are reported as errors.
        if (j.is_boolean()) v = j.get<bool>();
        else ctx.error("expected bool, found " + JsonKindName(j));
    }
    static Json write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // The name reflects signedness only, so every signed width is called int in messages.
    static std::string name() { return std::is_signed_v<T> ? "int" : "unsigned int"; }
    static void read(T& v, const Json& j, LoadContext& ctx) {
        // Non-negative numbers arrive unsigned, negative ones signed; neither may wrap into range.
        if (j.is_number_unsigned()) {
            // Compared in 64 bits before narrowing: 3000000000 for a 32-bit int exceeds 2147483647
            // and is reported, and v keeps its old value.
            const auto wide = j.get<uint64_t>();
            if (wide > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                ctx.error("integer " + std::to_string(wide) + " is out of range for " + name());
            else v = static_cast<T>(wide);
        } else if (j.is_number_integer()) {
            const auto wide = j.get<int64_t>();
            // For an unsigned T the minimum is 0, so -1 is rejected here instead of wrapping to a
            // huge number. The upper bound is compared as unsigned, and only for positive values,
            // because the maximum of a 64-bit unsigned T does not fit in int64_t.
            if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (wide > 0 && static_cast<uint64_t>(wide) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                ctx.error("integer " + std::to_string(wide) + " is out of range for " + name());
            else v = static_cast<T>(wide);
        } else {
            ctx.error("expected " + name() + ", found " + JsonKindName(j));
        }
    }
    static Json write(const T& v) { return v; }
};

// A finite double that T holds without turning into infinity: up to half a step past T's
// largest value still rounds to it (the shortest text of FLT_MAX reads back a little above it).
template <class T>
bool InFloatRange(double d) {
    // Rejects infinity and NaN first; any finite double then fits a T at least as wide as double.
    if (!std::isfinite(d)) return false;
    if constexpr (sizeof(T) >= sizeof(double)) return true;
    else {
        using L = std::numeric_limits<T>;
        // Half the gap between T's largest value and the next step. For float that is 2^(128 - 24
        // - 1) = 2^103, while the largest float is 2^128 - 2^104. The comparison below is strict
        // because a value exactly halfway rounds up to infinity.
        const double halfStep = std::ldexp(1.0, L::max_exponent - L::digits - 1);
        return std::fabs(d) < static_cast<double>(L::max()) + halfStep;
    }
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string name() { return "float"; }
    static void read(T& v, const Json& j, LoadContext& ctx) {
        // Integers count as numbers too, so 3 is a valid float. The range is checked on the
        // double, before narrowing could turn a large value into infinity.
        if (!j.is_number()) ctx.error("expected float, found " + JsonKindName(j));
        else if (!InFloatRange<T>(j.get<double>())) ctx.error(JsonKindName(j) + " is out of range for float");
        else v = j.get<T>();
    }
    static Json write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string name() { return "string"; }
    static void read(std::string& v, const Json& j, LoadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else ctx.error("expected string, found " + JsonKindName(j));
    }
    static Json write(const std::string& v) { return v; }
};

bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<Vector2> {
    static std::string name() { return "Vector2"; }
    // Hands over &v.x as an array of two floats, so the members must stay adjacent and in order.
    // The codecs for Vector3, Vector4, Quaternion and Color rely on the same layout.
    static void read(Vector2& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 2, ctx, "Vector2 [x, y]"); }
    static Json write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
    static std::string name() { return "Vector3"; }
    static void read(Vector3& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 3, ctx, "Vector3 [x, y, z]"); }
    static Json write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vector4> {
    static std::string name() { return "Vector4"; }
    static void read(Vector4& v, const Json& j, LoadContext& ctx) { ReadFloats(j, &v.x, 4, ctx, "Vector4 [x, y, z, w]"); }
    static Json write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static std::string name() { return "Rotation"; }
    static void read(Quaternion& q, const Json& j, LoadContext& ctx) {
        Vector3 e{};
        // The angles go into a temporary and are converted only when all three are valid, so q
        // keeps its old rotation after an error. Writing converts back, and may give different
        // angles for the same rotation.
        if (ReadFloats(j, &e.x, 3, ctx, "Euler angles [x, y, z] in degrees")) q = QuaternionFromEuler(e);
    }
    static Json write(const Quaternion& q) { return FieldCodec<Vector3>::write(EulerFromQuaternion(q)); }
};

template <>
struct FieldCodec<Color> {
    static std::string name() { return "Color"; }
    static void read(Color& c, const Json& j, LoadContext& ctx);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<LayerMask> {
    static std::string name() { return "LayerMask"; }
    static void read(LayerMask& m, const Json& j, LoadContext& ctx);
    // Written as the raw bit number, not as layer names; read accepts that form, so a written mask
    // loads again.
    static Json write(const LayerMask& m) { return m.value; }
};

// Enums read and write their names, declared with SK_ENUM_NAMES (enum_names.h).
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string name() { return EnumNames<E>::typeName; }
    static void read(E& v, const Json& j, LoadContext& ctx) {
        // Text must match a listed name exactly, including case. An integer is accepted only when
        // a listed value equals it, so a number cannot bring in an undeclared value. Whatever does
        // not match falls through to the single error below, which lists the options.
        if (j.is_string()) {
            for (auto& [value, text] : EnumNames<E>::values())
                if (j.get<std::string>() == text) {
                    v = value;
                    return;
                }
        } else if (j.is_number_integer()) {
            for (auto& [value, text] : EnumNames<E>::values())
                if (static_cast<int64_t>(value) == j.get<int64_t>()) {
                    v = value;
                    return;
                }
        }
        std::string options;
        for (auto& [value, text] : EnumNames<E>::values()) options += (options.empty() ? "" : ", ") + std::string(text);
        ctx.error("expected one of " + name() + " {" + options + "}, found " + j.dump());
    }
    static Json write(const E& v) {
        // The first pair with this value supplies the text, so when two names share a value the
        // earlier one is written. A value without a name is written as its number.
        for (auto& [value, text] : EnumNames<E>::values())
            if (value == v) return text;
        return static_cast<int64_t>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string name() { return "list of " + TypeNameOf<T>(); }
    static void read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a list, found " + JsonKindName(j));
            return;
        }
        // Clearing before the resize makes every element start from its default, so nothing from
        // the previous list shows through where a record omits a field. The size follows the JSON
        // even if some elements fail; those are reported under their index, and the others are
        // still read.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope scope(ctx, i);
            FieldCodec<T>::read(v[i], j[i], ctx);
        }
    }
    static Json write(const std::vector<T>& v) {
        // Starts as an explicit array so that an empty list is written as [] and not as null.
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
    static void copy(std::vector<T>& dst, const std::vector<T>& src, CloneContext& ctx) {
        dst.resize(src.size());
        // Elements are copied one at a time through CopyField; assigning the vector would leave
        // references in it aimed at the source hierarchy.
        for (size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], ctx);
    }
};

// Named properties read from a JSON object {"name": value, ...}.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static std::string name() { return "map of " + TypeNameOf<T>(); }
    static void read(std::map<std::string, T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error("expected an object of named values, found " + JsonKindName(j));
            return;
        }
        // The JSON replaces the whole map, so earlier entries do not survive. The index operator
        // creates the entry before its value is read, so a key whose value is wrong is reported
        // but still present with a default value.
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope scope(ctx, it.key());
            FieldCodec<T>::read(v[it.key()], it.value(), ctx);
        }
    }
    static Json write(const std::map<std::string, T>& v) {
        Json out = Json::object();
        for (auto& [k, value] : v) out[k] = FieldCodec<T>::write(value);
        return out;
    }
};

// Copies one field value into a copied hierarchy (references are remapped by their codec).
template <class T>
void CopyField(T& dst, const T& src, CloneContext& ctx) {
    // Picked at compile time: codecs without a copy, such as those for numbers and strings, use
    // plain assignment.
    if constexpr (requires { FieldCodec<T>::copy(dst, src, ctx); }) FieldCodec<T>::copy(dst, src, ctx);
    else dst = src;
}

// Makes a resolved object fit a reference of type T: an object stands for its component of
// type T, a component for its object or a sibling component.
template <class T>
T* ConvertObject(Object* o) {
    // A direct cast is tried first, so an object that already is a T is returned as it is.
    // Otherwise a GameObject is searched for a T, and a component is searched through its own
    // GameObject. When T is GameObject itself, a component yields its owner. Null means nothing
    // fitted, which Ref's read reports as an error.
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (!std::is_same_v<T, GameObject>) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->GetComponent<T>();
    } else {
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    }
    return nullptr;
}

// The engine object a pointer stands for (a contract interface's implementing object).
template <class T>
Object* ObjectOf(T* p) {
    // An interface need not derive from Object, so the cast goes through the runtime type of the
    // implementing object and gives null if that is not an Object.
    if constexpr (std::is_base_of_v<Object, T>) return p;
    else return dynamic_cast<Object*>(p);
}

// The object of type T a reference names. A reference to nothing is reported as the lookup says;
// one to another kind as "reference <j> is a <kind>, <mismatch>". Either gives nullptr.
template <class T>
T* ResolveReference(const Json& j, LoadContext& ctx, const std::string& mismatch) {
    std::string err;
    Object* o = ctx.resolve(j, err);
    if (!o) {
        ctx.error(err);
        return nullptr;
    }
    T* t = ConvertObject<T>(o);
    if (!t) ctx.error("reference " + j.dump() + " is a " + o->type().name + ", " + mismatch);
    return t;
}

// A reference in a clone points at the clone of what the original's pointed at.
template <class T>
T* CloneReference(T* original, CloneContext& ctx) {
    return original ? ConvertObject<T>(ctx.remap(ObjectOf(original))) : nullptr;
}

Json WriteObjectReference(const Object* o);

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string name() { return "Ref<" + TypeNameOf<T>() + ">"; }
    static void read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (T* t = ResolveReference<T>(j, ctx, "expected " + TypeNameOf<T>())) v = t;
    }
    static Json write(const Ref<T>& v) { return WriteObjectReference(ObjectOf(v.get())); }
    static void copy(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) { dst = CloneReference(src.get(), ctx); }
};

// Plain records with SK_RECORD read and write their fields as a JSON object.
void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx);
Json WriteRecordFields(const TypeInfo& type, const void* self);
void CopyRecordFields(const TypeInfo& type, void* self, const void* source, CloneContext& ctx);

// Types derived from Object are excluded, so an engine object cannot be embedded as a record by
// value; fields point at one through Ref instead. The four functions only add the static type and
// pass addresses on, and the field walk is shared by all records.
template <class T>
struct FieldCodec<T, std::enable_if_t<requires { T::StaticType(); } && !std::is_base_of_v<Object, T>>> {
    static std::string name() { return T::StaticType().name; }
    static void read(T& v, const Json& j, LoadContext& ctx) { ReadRecordFields(T::StaticType(), &v, j, ctx); }
    static Json write(const T& v) { return WriteRecordFields(T::StaticType(), &v); }
    static void copy(T& dst, const T& src, CloneContext& ctx) { CopyRecordFields(T::StaticType(), &dst, &src, ctx); }
};

// Response lists read and write as [{"target": ..., "call": ..., "arg": ...}, ...].
void ReadResponseCalls(std::vector<ResponseCall>& calls, const std::vector<std::type_index>& payload, const Json& j,
                       LoadContext& ctx);
Json WriteResponseCalls(const std::vector<ResponseCall>& calls);
// Points a copied list's targets and fixed object arguments into the copied hierarchy.
void RemapResponseCalls(std::vector<ResponseCall>& calls, const CloneContext& ctx);

// The argument types matter only for the name and the payload list. Everything else works on the
// untyped calls vector, so the reading, writing and remapping code is not repeated for each
// signature.
template <class... Args>
struct FieldCodec<ResponseList<Args...>> {
    static std::string name() {
        std::string n = "ResponseList<";
        // The counter puts a comma before every argument but the first, giving
        // ResponseList<int,string> for an int and a std::string, and ResponseList<> for none.
        size_t i = 0;
        ((n += (i++ ? "," : "") + TypeNameOf<std::decay_t<Args>>()), ...);
        return n + ">";
    }
    static void read(ResponseList<Args...>& v, const Json& j, LoadContext& ctx) {
        ReadResponseCalls(v.calls(), ResponseList<Args...>::PayloadTypes(), j, ctx);
    }
    static Json write(const ResponseList<Args...>& v) { return WriteResponseCalls(v.calls()); }
    static void copy(ResponseList<Args...>& dst, const ResponseList<Args...>& src, CloneContext& ctx) {
        // Order matters: the calls are copied whole, still holding the source's targets, and are
        // then remapped in place. Without the second step the copy's responses would act on the
        // original hierarchy.
        dst.calls() = src.calls();
        RemapResponseCalls(dst.calls(), ctx);
    }
};

}  // namespace sk
