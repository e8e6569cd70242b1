/*
 * Answers lookups on declared types by walking the base chain, and keeps the registry that finds a
 * type by name or C++ type. The registry stores plain pointers and does not own them, so a
 * registered TypeInfo must outlive its use.
 */
#include "engine/core/reflection.h"

#include <stdexcept>

namespace sk {

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The nearest declaration wins: a field here hides one of the same name in a base.
const FieldInfo* TypeInfo::findField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&, const TypeInfo&)>& fn) const {
    if (base) base->forEachField(fn);
    for (const FieldInfo& f : fields) fn(f, *this);
}

// A key with a parenthesis, such as "Raise(int)", is matched against signatures; plain "Raise"
// returns every overload, this type's before its bases'.
std::vector<const MethodInfo*> TypeInfo::findMethods(std::string_view key) const {
    std::vector<const MethodInfo*> found;
    const bool bySignature = key.find('(') != std::string_view::npos;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if ((bySignature ? m.signature : m.name) == key) found.push_back(&m);
    return found;
}

std::vector<std::string> TypeInfo::fieldNames() const {
    std::vector<std::string> names;
    forEachField([&](const FieldInfo& f, const TypeInfo&) { names.push_back(f.name); });
    return names;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first call, so registration during static initialization finds it ready.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(TypeInfo* info) {
    if (byName_.count(info->name))
        throw std::logic_error("type registered twice: " + info->name);
    byName_.emplace(info->name, info);
    byType_.emplace(info->cppType, info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace sk
