#pragma once
// Designer-wired calls of public operations on scene objects or data assets. Each call gets
// the payload, a fixed argument typed by the designer, or nothing (operations without
// parameters). Targets and fixed object arguments are weak: a call whose target was
// destroyed is skipped, and so is one whose fixed object argument was (with a warning).
// Reading and writing lists in content is in field_codec.h.
#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/reflection.h"

namespace sk {

struct ResponseCall {
    Ref<Object> target;
    const TypeInfo* targetType = nullptr;  // the type that declares the operation
    const MethodInfo* method = nullptr;
    // A fixed value, or for an operation taking an object, a Ref<Object> to it.
    std::optional<std::any> fixedArgument;
    std::shared_ptr<const Json> fixedArgumentJson;  // as written, for saving and messages
};

// Finds the operation to call: by signature ("Raise(int)") or by name; among overloads, the
// one taking the payload types, else the one without parameters, else the single one taking
// one argument when a fixed argument is given. Empty result with `error` set when none fits.
const MethodInfo* ResolveOperation(const TypeInfo& type, const std::string& call, bool hasFixedArgument,
                                   const std::vector<std::type_index>& payload, std::string& error);
// The object whose type declares `method` among `target` and, for scene objects, its components.
Object* OperationOwner(Object* target, const std::string& componentType, const std::string& call);
// The type among `owner`'s type and its bases that declares `method`.
const TypeInfo* DeclaringType(const Object& owner, const MethodInfo* method);
// Keeps a fixed argument given from code: an object (pointer) becomes a weak handle.
std::optional<std::any> HoldFixedArgument(const MethodInfo& method, std::any value);

// Who holds a list, for messages: "Player: Shooter.onFired".
struct ResponseListLabel {
    Ref<Object> owner;
    const char* type = nullptr;
    const char* field = nullptr;
    std::string describe() const;
};

void InvokeResponseCall(const ResponseCall& call, std::span<const std::any> payload, const ResponseListLabel& list);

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
            InvokeResponseCall(call, std::span<const std::any>(payload, sizeof...(Args)), label_);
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

    const ResponseListLabel& label() const { return label_; }
    void setLabel(ResponseListLabel label) { label_ = std::move(label); }

private:
    bool add(Object* target, const std::string& operation, std::optional<std::any> fixed);
    std::vector<ResponseCall> calls_;
    ResponseListLabel label_;
};

bool AddResponseCall(std::vector<ResponseCall>& calls, Object* target, const std::string& operation,
                     std::optional<std::any> fixed, const std::vector<std::type_index>& payload);

template <class... Args>
bool ResponseList<Args...>::add(Object* target, const std::string& operation, std::optional<std::any> fixed) {
    return AddResponseCall(calls_, target, operation, std::move(fixed), PayloadTypes());
}

}  // namespace sk
