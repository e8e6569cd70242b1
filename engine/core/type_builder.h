#pragma once
// Declaring a type's fields and operations: see SK_REFLECT below.
#include <any>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/field_codec.h"
#include "engine/core/reflection.h"

namespace sk {

template <class C>
class TypeBuilder {
public:
    // The reflected class, for the shorthand macros below.
    using Self = C;

    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field designers set in content; copied when the object is instantiated.
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "field must belong to the reflected class");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<F>::name();
        f.read = [member, name](void* self, const Json& j, LoadContext& ctx) {
            FieldCodec<F>::read(static_cast<C*>(self)->*member, j, ctx);
            label(*static_cast<C*>(self), member, name);
        };
        f.write = [member](const void* self) { return FieldCodec<F>::write(static_cast<const C*>(self)->*member); };
        f.copy = [member, name](void* self, const void* source, CloneContext& ctx) {
            CopyField(static_cast<C*>(self)->*member, static_cast<const C*>(source)->*member, ctx);
            label(*static_cast<C*>(self), member, name);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field with side effects, read from content (or set by a tool) through its setter so
    // the change takes effect on a live object. Writing reads the member; instantiating copies
    // the member as it is, since a copy joins the world only after its fields are copied.
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member, std::type_identity_t<void (C::*)(F)> setter) {
        return fieldWithSetter(name, member, [setter](C& self, F&& v) { (self.*setter)(std::move(v)); });
    }
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member, std::type_identity_t<void (C::*)(const F&)> setter) {
        return fieldWithSetter(name, member, [setter](C& self, F&& v) { (self.*setter)(v); });
    }

    // A field whose change must be applied (a joint rebuilt, say): after content or a tool
    // sets it, `apply` runs. Instantiating copies the member alone, like the setter form.
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member, std::type_identity_t<void (C::*)()> apply) {
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.read = [read = std::move(f.read), apply](void* self, const Json& j, LoadContext& ctx) {
            const size_t before = ctx.errorCount();
            read(self, j, ctx);
            if (ctx.errorCount() == before) (static_cast<C*>(self)->*apply)();
        };
        return *this;
    }

    // Marks fields declared above in the same block as run state: see FieldInfo::runState.
    TypeBuilder& runState(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            FieldInfo* found = nullptr;
            for (FieldInfo& f : info_.fields)
                if (f.name == name) found = &f;
            if (!found)
                throw std::logic_error(info_.name + ": run state \"" + name + "\" is not a field declared before it");
            found->runState = true;
        }
        return *this;
    }

    // See TypeInfo::reloadsAtSceneStart.
    TypeBuilder& reloadsAtSceneStart() {
        info_.reloadsAtSceneStart = true;
        return *this;
    }

    // A public operation that response lists, buttons and animations may call.
    template <class R, class Owner, class... P>
    TypeBuilder& method(const char* name, R (Owner::*fn)(P...)) {
        return addMethod<P...>(name, [fn](void* self, std::span<const std::any> args) {
            invokeWith<P...>(static_cast<C*>(self), fn, args, std::index_sequence_for<P...>{});
        });
    }
    template <class R, class Owner, class... P>
    TypeBuilder& method(const char* name, R (Owner::*fn)(P...) const) {
        return addMethod<P...>(name, [fn](void* self, std::span<const std::any> args) {
            invokeWith<P...>(static_cast<const C*>(self), fn, args, std::index_sequence_for<P...>{});
        });
    }

    // One overload of an overloaded operation, picked by its signature:
    //   t.method<void(int)>("Raise", &Counter::Raise);
    //   t.method<int() const>("Count", &Counter::Count);
    template <class Sig>
    TypeBuilder& method(const char* name, std::type_identity_t<Sig C::*> fn) {
        return method(name, fn);
    }

private:
    // A response list knows whose field it is, for its warnings.
    template <class F, class Owner>
    static void label([[maybe_unused]] C& self, [[maybe_unused]] F Owner::*member,
                      [[maybe_unused]] const char* field) {
        if constexpr (requires(F& list, ResponseListLabel l) { list.setLabel(l); }) {
            ResponseListLabel l;
            if constexpr (std::is_base_of_v<Object, C>) l.owner = static_cast<Object*>(&self);
            l.type = C::kTypeName;
            l.field = field;
            (self.*member).setLabel(std::move(l));
        }
    }

    template <class F, class Owner, class Set>
    TypeBuilder& fieldWithSetter(const char* name, F Owner::*member, Set set) {
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.read = [member, set](void* self, const Json& j, LoadContext& ctx) {
            C& object = *static_cast<C*>(self);
            F value = object.*member;
            const size_t before = ctx.errorCount();
            FieldCodec<F>::read(value, j, ctx);
            if (ctx.errorCount() == before) set(object, std::move(value));
        };
        return *this;
    }

    template <class... P, class Obj, class Fn, size_t... I>
    static void invokeWith(Obj* self, Fn fn, [[maybe_unused]] std::span<const std::any> args,
                           std::index_sequence<I...>) {
        (self->*fn)(std::any_cast<const std::decay_t<P>&>(args[I])...);
    }

    template <class... P>
    TypeBuilder& addMethod(const char* name, std::function<void(void*, std::span<const std::any>)> invoke) {
        MethodInfo m;
        m.name = name;
        (m.params.push_back(typeid(std::decay_t<P>)), ...);
        (m.paramTypeNames.push_back(TypeNameOf<std::decay_t<P>>()), ...);
        m.signature = m.name + "(";
        for (size_t i = 0; i < m.paramTypeNames.size(); ++i) m.signature += (i ? "," : "") + m.paramTypeNames[i];
        m.signature += ")";
        m.invoke = std::move(invoke);
        if constexpr (sizeof...(P) == 1) {
            m.parseArgument = argumentParser<std::decay_t<P>...>();
            addObjectArgument<std::decay_t<P>...>(m);
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    template <class P>
    static std::function<std::any(const Json&, LoadContext&)> argumentParser() {
        if constexpr (requires(P& p, const Json& j, LoadContext& ctx) { FieldCodec<P>::read(p, j, ctx); }) {
            return [](const Json& j, LoadContext& ctx) {
                P value{};
                FieldCodec<P>::read(value, j, ctx);
                return std::any(value);
            };
        } else if constexpr (std::is_pointer_v<P>) {
            using Target = std::remove_cv_t<std::remove_pointer_t<P>>;
            return [](const Json& j, LoadContext& ctx) {
                Ref<Target> ref;
                FieldCodec<Ref<Target>>::read(ref, j, ctx);
                return std::any(Ref<Object>(ObjectOf(ref.get())));
            };
        } else {
            return nullptr;
        }
    }

    template <class P>
    static void addObjectArgument(MethodInfo& m) {
        if constexpr (std::is_pointer_v<P>) {
            using Target = std::remove_cv_t<std::remove_pointer_t<P>>;
            m.objectArgument = [](Object* o) { return std::any(static_cast<P>(ConvertObject<Target>(o))); };
            m.argumentObject = [](const std::any& a) { return ObjectOf(const_cast<Target*>(std::any_cast<P>(a))); };
        }
    }

    TypeInfo& info_;
};

template <class C>
const TypeInfo& BuildType(const char* name) {
    static TypeInfo info;
    info.name = name;
    info.cppType = typeid(C);
    if constexpr (requires { C::kKind; }) info.kind = C::kKind;
    else info.kind = TypeKind::Record;
    if constexpr (!std::is_void_v<typename C::Super>) info.base = &C::Super::StaticType();
    if constexpr (requires { C::kKind; })
        if constexpr (C::kKind == TypeKind::Component) {
            info.contactHooks = ContactHooksOf<C>();
            info.frameHooks = FrameHooksOf<C>();
        }
    if constexpr (std::is_base_of_v<Object, C>) {
        info.fromObject = [](Object* o) -> void* { return static_cast<C*>(o); };
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info.create = [] { return std::unique_ptr<Object>(std::make_unique<C>()); };
    }
    TypeBuilder<C> builder(info);
    C::Reflect(builder);
    TypeRegistry::instance().add(&info);
    return info;
}

}  // namespace sk

// Defines the type information of Class; the block that follows declares its fields and
// operations through `t`. Use it in the class's .cpp, inside the class's namespace.
#define SK_REFLECT(Class)                                                                    \
    const ::sk::TypeInfo& Class::StaticType() {                                              \
        static const ::sk::TypeInfo& info = ::sk::BuildType<Class>(#Class);                  \
        return info;                                                                         \
    }                                                                                        \
    namespace {                                                                              \
    [[maybe_unused]] const bool skRegistered##Class = (Class::StaticType(), true);           \
    }                                                                                        \
    void Class::Reflect([[maybe_unused]] ::sk::TypeBuilder<Class>& t)

// The reflection block of a class template (see SK_OBJECT_TEMPLATE), shared by all its
// instances; `params` is the template's parameter list in parentheses. Inside it, an
// overload picked by signature is written `t.template method<void(T)>(...)`.
#define SK_REFLECT_TEMPLATE(params, ...)                                                         \
    template <SK_DETAIL_UNPAREN params>                                                           \
    const ::sk::TypeInfo& __VA_ARGS__::StaticType() {                                            \
        static const ::sk::TypeInfo& info = ::sk::BuildType<__VA_ARGS__>(__VA_ARGS__::kTypeName); \
        return info;                                                                              \
    }                                                                                             \
    template <SK_DETAIL_UNPAREN params>                                                           \
    void __VA_ARGS__::Reflect([[maybe_unused]] ::sk::TypeBuilder<__VA_ARGS__>& t)

// Registers one instance of a reflected class template, after its SK_REFLECT_TEMPLATE block.
#define SK_REFLECT_INSTANCE(...) SK_DETAIL_REFLECT_INSTANCE(__COUNTER__, __VA_ARGS__)
#define SK_DETAIL_REFLECT_INSTANCE(n, ...) SK_DETAIL_REFLECT_INSTANCE2(n, __VA_ARGS__)
#define SK_DETAIL_REFLECT_INSTANCE2(n, ...)                                          \
    template const ::sk::TypeInfo& __VA_ARGS__::StaticType();                        \
    namespace {                                                                      \
    [[maybe_unused]] const bool skRegisteredInstance##n = (__VA_ARGS__::StaticType(), true); \
    }                                                                                \
    static_assert(true)
#define SK_DETAIL_UNPAREN(...) __VA_ARGS__

// Shorthand inside an SK_REFLECT block, for the usual case where the content name is the
// member's own name:
//   SK_FIELDS(maxHealth, armour, onDeath);
//   SK_METHODS(Damage, Heal);
// Overloaded operations and fields whose content name differs keep the long form.
#define SK_FIELDS(...) SK_DETAIL_EACH_MEMBER(SK_DETAIL_FIELD, __VA_ARGS__)
#define SK_METHODS(...) SK_DETAIL_EACH_MEMBER(SK_DETAIL_METHOD, __VA_ARGS__)

#define SK_DETAIL_EACH_MEMBER(macro, ...)                                        \
    {                                                                            \
        using SkSelf = typename std::remove_reference_t<decltype(t)>::Self;      \
        SK_DETAIL_FOR_EACH(macro, __VA_ARGS__)                                   \
    }                                                                            \
    static_assert(true)
#define SK_DETAIL_FIELD(member) t.field(#member, &SkSelf::member);
#define SK_DETAIL_METHOD(member) t.method(#member, &SkSelf::member);

// Applies macro(x) to each argument (up to a few hundred).
#define SK_DETAIL_PARENS ()
#define SK_DETAIL_EXPAND(...) SK_DETAIL_EXPAND3(SK_DETAIL_EXPAND3(SK_DETAIL_EXPAND3(SK_DETAIL_EXPAND3(__VA_ARGS__))))
#define SK_DETAIL_EXPAND3(...) SK_DETAIL_EXPAND2(SK_DETAIL_EXPAND2(SK_DETAIL_EXPAND2(SK_DETAIL_EXPAND2(__VA_ARGS__))))
#define SK_DETAIL_EXPAND2(...) SK_DETAIL_EXPAND1(SK_DETAIL_EXPAND1(SK_DETAIL_EXPAND1(SK_DETAIL_EXPAND1(__VA_ARGS__))))
#define SK_DETAIL_EXPAND1(...) __VA_ARGS__
#define SK_DETAIL_FOR_EACH(macro, ...) __VA_OPT__(SK_DETAIL_EXPAND(SK_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define SK_DETAIL_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(SK_DETAIL_FOR_EACH_AGAIN SK_DETAIL_PARENS(macro, __VA_ARGS__))
#define SK_DETAIL_FOR_EACH_AGAIN() SK_DETAIL_FOR_EACH_STEP
