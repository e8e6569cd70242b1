#pragma once
// Weak handle to an engine object (or to a contract interface an object implements).
// It never dangles: once the object is destroyed it reads as empty.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/fatal.h"
#include "engine/core/object.h"

namespace sk {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) alive_ = tokenOf(p);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && !alive_.expired()) ? ptr_ : nullptr; }
    // Reaching through an empty handle stops the game with a message naming the type; test
    // it (or use get()) where empty is expected.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the handle was set and its object has since been destroyed.
    bool wasDestroyed() const { return ptr_ && alive_.expired(); }
    void reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* checked() const {
        if (T* p = get()) return p;
        EmptyRefUsed(typeName(), wasDestroyed());
    }
    static std::string typeName() {
        if constexpr (requires { T::kTypeName; }) return T::kTypeName;
        else return DemangledName(typeid(T));
    }
    static std::weak_ptr<void> tokenOf(T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return p->aliveToken();
        } else {
            const Object* o = dynamic_cast<const Object*>(p);
            return o ? o->aliveToken() : std::weak_ptr<void>{};
        }
    }

    T* ptr_ = nullptr;
    std::weak_ptr<void> alive_;
};

}  // namespace sk
