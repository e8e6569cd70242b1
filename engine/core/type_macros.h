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
enum class TypeKind { Component, Asset, Record, SceneObject };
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

// A class template whose instances are reflected types of their own (twins such as an int
// and a float flavour of one setting). Each instance is named once in the header, after the
// template, and registered once in the .cpp:
//
//   template <class T> class Tracker : public sk::Component {
//       SK_OBJECT_TEMPLATE(Tracker, sk::Component)
//       ...
//   };
//   SK_TEMPLATE_NAME(IntTracker, Tracker<int>);
//
//   // .cpp
//   SK_REFLECT_TEMPLATE((class T), Tracker<T>) { SK_FIELDS(value); }
//   SK_REFLECT_INSTANCE(Tracker<int>);
#define SK_OBJECT_TEMPLATE(Class, Base)                                                           \
public:                                                                                           \
    using Super = Base;                                                                           \
    static constexpr const char* kTypeName = SkInstanceName(static_cast<const Class*>(nullptr)); \
    static const ::sk::TypeInfo& StaticType();                                                    \
    const ::sk::TypeInfo& type() const override { return Class::StaticType(); }                   \
    static void Reflect(::sk::TypeBuilder<Class>& t);                                             \
                                                                                                  \
private:

#define SK_RECORD_TEMPLATE(Class)                                                                 \
public:                                                                                           \
    using Super = void;                                                                           \
    static constexpr const char* kTypeName = SkInstanceName(static_cast<const Class*>(nullptr)); \
    static const ::sk::TypeInfo& StaticType();                                                    \
    static void Reflect(::sk::TypeBuilder<Class>& t);

// The name one instance of a reflected class template has in content and messages. Put it
// in the template's namespace, before anything uses that instance.
#define SK_TEMPLATE_NAME(Name, ...) \
    constexpr const char* SkInstanceName(const __VA_ARGS__*) { return #Name; } static_assert(true)
