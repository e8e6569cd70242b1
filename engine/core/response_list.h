#pragma once
// Designer-wired calls of public operations on scene objects or data assets. Each call gets
// the payload, a fixed argument typed by the designer, or nothing (operations without
// parameters). Targets are weak: a call whose target was destroyed is skipped.
#include <any>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace sk {

struct ResponseCall {
    Ref<Object> target;
    const TypeInfo* targetType = nullptr;  // the type that declares the operation
    const MethodInfo* method = nullptr;
    std::optional<std::any> fixedArgument;
    Json fixedArgumentJson;  // as written, for saving and messages
};

// Finds the operation to call: by signature ("Raise(int)") or by name; among overloads, the
// one taking the payload types, else the one without parameters, else the single one taking
// one argument when a fixed argument is given. Empty result with `error` set when none fits.
const MethodInfo* ResolveOperation(const TypeInfo& type, const std::string& call, bool hasFixedArgument,
                                   const std::vector<std::type_index>& payload, std::string& error);
// The object whose type declares `method` among `target` and, for scene objects, its components.
Object* OperationOwner(Object* target, const std::string& componentType, const std::string& call);

void InvokeResponseCall(const ResponseCall& call, std::span<const std::any> payload);

template <class... Args>
class ResponseList {
public:
    void Invoke(Args... args) const {
        if (calls_.empty()) return;
        const std::any payload[] = {std::any(args)..., std::any()};
        // By index, up to the calls listed now: a call may rewire the list it belongs to.
        const size_t listed = calls_.size();
        for (size_t i = 0; i < listed && i < calls_.size(); ++i) {
            const ResponseCall call = calls_[i];
            InvokeResponseCall(call, std::span<const std::any>(payload, sizeof...(Args)));
        }
    }
    bool empty() const { return calls_.empty(); }
    size_t size() const { return calls_.size(); }
    const std::vector<ResponseCall>& calls() const { return calls_; }
    std::vector<ResponseCall>& calls() { return calls_; }

    static std::vector<std::type_index> PayloadTypes() { return {typeid(std::decay_t<Args>)...}; }

    // Wiring from code (tests, tools). Returns false, logging why, when no operation fits.
    bool AddCall(Object* target, const std::string& operation) { return add(target, operation, std::nullopt); }
    template <class A>
    bool AddCall(Object* target, const std::string& operation, A fixedArgument) {
        return add(target, operation, std::any(fixedArgument));
    }

private:
    bool add(Object* target, const std::string& operation, std::optional<std::any> fixed) {
        std::string error;
        Object* owner = OperationOwner(target, "", operation);
        const MethodInfo* m = owner ? ResolveOperation(owner->type(), operation, fixed.has_value(), PayloadTypes(), error)
                                    : nullptr;
        if (!m) {
            log::Error("response call " + operation + ": " + (error.empty() ? "no such operation" : error));
            return false;
        }
        ResponseCall call;
        call.target = owner;
        call.method = m;
        call.fixedArgument = std::move(fixed);
        for (const TypeInfo* t = &owner->type(); t; t = t->base)
            for (const MethodInfo& candidate : t->methods)
                if (&candidate == m) call.targetType = t;
        calls_.push_back(std::move(call));
        return true;
    }
    std::vector<ResponseCall> calls_;
};

void ReadResponseCalls(std::vector<ResponseCall>& calls, const std::vector<std::type_index>& payload, const Json& j,
                       LoadContext& ctx);
Json WriteResponseCalls(const std::vector<ResponseCall>& calls);

template <class... Args>
struct FieldCodec<ResponseList<Args...>> {
    static std::string name() {
        std::string n = "ResponseList<";
        size_t i = 0;
        ((n += (i++ ? "," : "") + TypeNameOf<std::decay_t<Args>>()), ...);
        return n + ">";
    }
    static void read(ResponseList<Args...>& v, const Json& j, LoadContext& ctx) {
        ReadResponseCalls(v.calls(), ResponseList<Args...>::PayloadTypes(), j, ctx);
    }
    static Json write(const ResponseList<Args...>& v) { return WriteResponseCalls(v.calls()); }
    static void copy(ResponseList<Args...>& dst, const ResponseList<Args...>& src, CloneContext& ctx) {
        dst.calls() = src.calls();
        for (ResponseCall& c : dst.calls()) c.target = ctx.remap(c.target.get());
    }
};

}  // namespace sk
