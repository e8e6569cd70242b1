#pragma once
// Runtime type information for components, data assets and plain records.
// Each type declares its fields and public operations once, in its .cpp, with SK_REFLECT;
// that one declaration drives content loading, instantiation, response lists and the
// content checker.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/core/type_macros.h"

namespace sk {

class Object;
class LoadContext;
class CloneContext;

struct FieldInfo {
    std::string name;
    std::string typeName;  // as designers read it in errors: "float", "Ref<IntValue>", ...
    std::function<void(void* self, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* self)> write;
    std::function<void(void* self, const void* source, CloneContext& ctx)> copy;
    // Run state kept in a reflected field (a value asset's value, a gun's unlock progress):
    // content gives its first value, and a content reload leaves the live value alone.
    bool runState = false;
};

struct MethodInfo {
    std::string name;
    std::string signature;  // "Raise(int)"
    std::vector<std::type_index> params;
    std::vector<std::string> paramTypeNames;
    std::function<void(void* self, std::span<const std::any> args)> invoke;
    // Parses a designer's fixed argument for a one-parameter operation. For a parameter that
    // is an object (a pointer), the result is a Ref<Object>, resolved at each call.
    std::function<std::any(const Json& value, LoadContext& ctx)> parseArgument;
    // For a one-parameter operation taking an object: the argument for a live object, and the
    // object a pointer given from code stands for (throws std::bad_any_cast on another type).
    std::function<std::any(Object* object)> objectArgument;
    std::function<Object*(const std::any& pointer)> argumentObject;
};

// Defined in component.h for the component types.
template <class C> constexpr uint8_t ContactHooksOf();
template <class C> constexpr uint8_t FrameHooksOf();

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Creates a default instance; empty for abstract types and records.
    std::function<std::unique_ptr<Object>()> create;
    // Adjusts an Object pointer to this type's own `this` (for fields and operations).
    void* (*fromObject)(Object*) = nullptr;
    // The contact hooks (ContactHook bits, component.h) that a component type or one of its
    // bases overrides, so physics calls no empty hook; all of them for other types.
    uint8_t contactHooks = 0x3F;
    // Likewise the per-frame hooks (FrameHook bits): Update, LateUpdate, FixedUpdate.
    uint8_t frameHooks = 0x7;
    // A data asset that live objects set up from when their scene starts (a shop page's items):
    // a content reload applies its changes at the next scene start, with the scene itself.
    bool reloadsAtSceneStart = false;

    bool isA(const TypeInfo& other) const;
    const FieldInfo* findField(std::string_view field) const;
    // Fields of this type and its bases, bases first, each with the type that declares it.
    void forEachField(const std::function<void(const FieldInfo&, const TypeInfo& owner)>& fn) const;
    std::vector<const MethodInfo*> findMethods(std::string_view nameOrSignature) const;
    std::vector<std::string> fieldNames() const;
};

// Maps objects of a copied hierarchy to their copies while fields are copied.
class CloneContext {
public:
    std::unordered_map<const Object*, Object*> copies;
    Object* remap(Object* source) const {
        auto it = copies.find(source);
        return it == copies.end() ? source : it->second;
    }
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(TypeInfo* info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const std::map<std::string, TypeInfo*, std::less<>>& all() const { return byName_; }

private:
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace sk
