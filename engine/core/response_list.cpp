/*
 * Turns operation names and optional arguments into ResponseCall entries, runs them, and carries
 * them through cloning, loading and saving. AddResponseCall (wiring from code) and
 * ReadResponseCalls (wiring from Json) take the same path: OperationOwner picks the object,
 * ResolveOperation picks the overload, and DeclaringType records the type whose pointer conversion
 * the call will need. InvokeResponseCall relies on that having been settled and does no lookup by
 * name. A fixed argument for an operation with objectArgument must be stored as a Ref<Object>,
 * because invoking, remapping and writing all any_cast to exactly that type.
 */
#include "engine/core/response_list.h"

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace sk {

namespace {

bool declares(const TypeInfo& type, const std::string& call) {
    return !type.findMethods(call).empty();
}

}  // namespace

// A GameObject is searched component by component in list order, so the first one declaring the
// operation wins; the GameObject itself is tried last, and only when no component type was named.
// A Component given without a type name stands for itself, as does an asset; given with one, the
// search moves to its GameObject. Null means no match, which includes an unknown component type in
// such a search.
Object* OperationOwner(Object* target, const std::string& componentType, const std::string& call) {
    if (!target) return nullptr;
    auto* go = dynamic_cast<GameObject*>(target);
    if (auto* c = dynamic_cast<Component*>(target); c && !componentType.empty()) go = c->gameObject();
    if (!go) return declares(target->type(), call) ? target : nullptr;
    const TypeInfo* wanted = componentType.empty() ? nullptr : TypeRegistry::instance().find(componentType);
    if (!componentType.empty() && !wanted) return nullptr;
    for (auto& c : go->components()) {
        if (wanted && !c->type().isA(*wanted)) continue;
        if (declares(c->type(), call)) return c.get();
    }
    if (componentType.empty() && declares(go->type(), call)) return go;
    return nullptr;
}

// A fixed argument takes precedence over the payload: only overloads with exactly one parameter
// and a parseArgument then count, and two of them are an error rather than a guess. Without one,
// the payload types must equal the parameter types, with no conversion. For a payload of {int},
// Raise(int) beats Raise(); with just Raise(float) and Raise(), the result is Raise().
const MethodInfo* ResolveOperation(const TypeInfo& type, const std::string& call, bool hasFixedArgument,
                                   const std::vector<std::type_index>& payload, std::string& error) {
    const std::vector<const MethodInfo*> candidates = type.findMethods(call);
    if (candidates.empty()) {
        error = type.name + " has no operation " + call;
        return nullptr;
    }
    if (hasFixedArgument) {
        const MethodInfo* pick = nullptr;
        for (const MethodInfo* m : candidates)
            if (m->params.size() == 1 && m->parseArgument) {
                if (pick) {
                    error = "operation " + call + " on " + type.name + " is overloaded; name it by signature, e.g. \"" +
                            m->signature + "\"";
                    return nullptr;
                }
                pick = m;
            }
        if (!pick) error = "operation " + call + " on " + type.name + " takes no single argument";
        return pick;
    }
    for (const MethodInfo* m : candidates)
        if (m->params == payload) return m;
    for (const MethodInfo* m : candidates)
        if (m->params.empty()) return m;
    std::string sigs;
    for (const MethodInfo* m : candidates) sigs += (sigs.empty() ? "" : ", ") + m->signature;
    error = "operation " + call + " on " + type.name + " (" + sigs + ") does not take this payload and has no fixed argument";
    return nullptr;
}

const TypeInfo* DeclaringType(const Object& owner, const MethodInfo* method) {
    // Compares addresses, not names, so an overload or a method of the same name in a base is not
    // mistaken for it. The pointer must come from the methods of this type chain.
    for (const TypeInfo* t = &owner.type(); t; t = t->base)
        for (const MethodInfo& candidate : t->methods)
            if (&candidate == method) return t;
    return nullptr;
}

std::string ResponseListLabel::describe() const {
    if (!type || !field) return "a response list";
    std::string where = std::string(type) + "." + field;
    if (const Object* o = owner.get()) where = o->name() + ": " + where;
    return where;
}

std::optional<std::any> HoldFixedArgument(const MethodInfo& method, std::any value) {
    if (!method.argumentObject) return value;
    // For an object parameter, a value of the wrong type shows up as bad_any_cast; it becomes
    // nullopt so that the caller can report it.
    try {
        return std::any(Ref<Object>(method.argumentObject(value)));
    } catch (const std::bad_any_cast&) {
        return std::nullopt;
    }
}

bool AddResponseCall(std::vector<ResponseCall>& calls, Object* target, const std::string& operation,
                     std::optional<std::any> fixed, const std::vector<std::type_index>& payload) {
    std::string error;
    Object* owner = OperationOwner(target, "", operation);
    const MethodInfo* m =
        owner ? ResolveOperation(owner->type(), operation, fixed.has_value(), payload, error) : nullptr;
    if (!m) {
        log::Error("response call " + operation + ": " + (error.empty() ? "no such operation" : error));
        return false;
    }
    ResponseCall call;
    call.target = owner;
    call.method = m;
    call.targetType = DeclaringType(*owner, m);
    if (fixed) {
        call.fixedArgument = HoldFixedArgument(*m, std::move(*fixed));
        if (!call.fixedArgument) {
            log::Error("response call " + operation + ": the argument is not a " + m->paramTypeNames.front());
            return false;
        }
    }
    // Reached only once the operation and its argument are settled, so a failed add leaves the
    // list as it was.
    calls.push_back(std::move(call));
    return true;
}

void InvokeResponseCall(const ResponseCall& call, std::span<const std::any> payload, const ResponseListLabel& list) {
    Object* target = call.target.get();
    if (!target || !call.method || !call.targetType) return;
    // invoke gets a pointer to the declaring type, which may differ in address from the Object
    // pointer, hence the conversion through targetType.
    void* self = call.targetType->fromObject(target);
    if (call.fixedArgument && call.method->objectArgument) {
        // A fixed object is looked up now: it may have been destroyed since it was wired.
        const Ref<Object>& object = std::any_cast<const Ref<Object>&>(*call.fixedArgument);
        if (object.wasDestroyed()) {
            log::Warning(list.describe() + ": the call " + call.method->signature + " on \"" + target->name() +
                         "\" is skipped, its fixed argument was destroyed");
            return;
        }
        const std::any argument = call.method->objectArgument(object.get());
        call.method->invoke(self, std::span<const std::any>(&argument, 1));
    } else if (call.fixedArgument) {
        call.method->invoke(self, std::span<const std::any>(&*call.fixedArgument, 1));
    } else if (call.method->params.empty()) {
        // An operation without parameters drops the payload, which is how Raise() can be wired to
        // a list that sends an int.
        call.method->invoke(self, {});
    } else {
        call.method->invoke(self, payload);
    }
}

void RemapResponseCalls(std::vector<ResponseCall>& calls, const CloneContext& ctx) {
    for (ResponseCall& c : calls) {
        c.target = ctx.remap(c.target.get());
        if (c.fixedArgument && c.method && c.method->objectArgument) {
            const Ref<Object>& object = std::any_cast<const Ref<Object>&>(*c.fixedArgument);
            // The new any is built in full before it replaces the one that object refers into. A
            // destroyed argument is left as it is, so invoking the copy still warns and skips.
            if (!object.wasDestroyed()) c.fixedArgument = std::any(Ref<Object>(ctx.remap(object.get())));
        }
    }
}

void ReadResponseCalls(std::vector<ResponseCall>& calls, const std::vector<std::type_index>& payload, const Json& j,
                       LoadContext& ctx) {
    // Cleared before the check, so a value that is not a list leaves no calls from an earlier
    // load.
    calls.clear();
    if (!j.is_array()) {
        ctx.error("expected a list of calls [{\"target\": ..., \"call\": ...}], found " + JsonKindName(j));
        return;
    }
    // Entries are read independently: a faulty one is reported and skipped while the rest still
    // load, so the result can be shorter than the Json array.
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, i);
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["call"].is_string()) {
            ctx.error("expected a call {\"target\": reference, \"call\": \"Operation\"}");
            continue;
        }
        // An unknown key is reported but does not drop the entry.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
                LoadContext::Scope key(ctx, it.key());
                ctx.error("unknown key \"" + it.key() + "\" in a call (keys: target, call, arg)");
            }
        const std::string op = e["call"].get<std::string>();
        std::string error;
        Object* target = nullptr;
        {
            LoadContext::Scope t(ctx, "target");
            target = ctx.resolve(e["target"], error);
            if (!target) {
                ctx.error(error);
                continue;
            }
        }
        const std::string componentType = e["target"].value("component", "");
        Object* owner = OperationOwner(target, componentType, op);
        LoadContext::Scope c(ctx, "call");
        if (!owner) {
            ctx.error(target->type().name + " \"" + target->name() + "\" has no operation " + op +
                      (componentType.empty() ? "" : " on its " + componentType));
            continue;
        }
        // The presence of the key decides, not its value: "arg": null still asks for a
        // one-argument overload.
        const MethodInfo* m = ResolveOperation(owner->type(), op, e.contains("arg"), payload, error);
        if (!m) {
            ctx.error(error);
            continue;
        }
        ResponseCall call;
        call.target = owner;
        call.method = m;
        call.targetType = DeclaringType(*owner, m);
        if (e.contains("arg")) {
            LoadContext::Scope a(ctx, "arg");
            // parseArgument reports failures through ctx, so a changed error count is what tells
            // that its value must not be used.
            const size_t before = ctx.errorCount();
            std::any value = m->parseArgument(e["arg"], ctx);
            if (ctx.errorCount() != before) continue;
            // Stored without HoldFixedArgument, so for an object parameter parseArgument has to
            // return a Ref<Object> already.
            call.fixedArgument = std::move(value);
            call.fixedArgumentJson = std::make_shared<const Json>(e["arg"]);
        }
        calls.push_back(std::move(call));
    }
}

Json WriteResponseCalls(const std::vector<ResponseCall>& calls) {
    Json out = Json::array();
    for (const ResponseCall& c : calls) {
        // The signature is written rather than the bare name, so that reading it back picks the
        // same overload.
        Json e{{"target", WriteObjectReference(c.target.get())}, {"call", c.method ? c.method->signature : ""}};
        // An object argument is written from the current reference, since remapping may have
        // changed it after the Json was read.
        if (c.fixedArgument && c.method && c.method->objectArgument)
            e["arg"] = WriteObjectReference(std::any_cast<const Ref<Object>&>(*c.fixedArgument).get());
        else if (c.fixedArgument)
            e["arg"] = c.fixedArgumentJson ? *c.fixedArgumentJson : Json();
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace sk
