#pragma once
// Declares a reflected engine type inside its class. The fields and operations themselves
// are declared once, next to the definitions, with SK_REFLECT (see type_builder.h):
//
//   SK_REFLECT(HealthHandler) {
//       SK_FIELDS(maxHealth, armour, onDeath);
//       SK_METHODS(Damage, Heal);
//   }
namespace sk {
struct TypeInfo;
template <class C> class TypeBuilder;
}  // namespace sk

#define SK_OBJECT(Class, Base)                                                  \
public:                                                                         \
    using Super = Base;                                                         \
    static constexpr const char* kTypeName = #Class;                            \
    static const ::sk::TypeInfo& StaticType();                                  \
    const ::sk::TypeInfo& type() const override { return Class::StaticType(); } \
    static void Reflect(::sk::TypeBuilder<Class>& t);                           \
                                                                                \
private:

// A plain record (no identity of its own) whose fields load from content and save as JSON.
#define SK_RECORD(Class)                       \
public:                                        \
    using Super = void;                        \
    static constexpr const char* kTypeName = #Class; \
    static const ::sk::TypeInfo& StaticType(); \
    static void Reflect(::sk::TypeBuilder<Class>& t);
