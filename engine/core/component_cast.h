#pragma once
// A dynamic_cast from Component that remembers, per target type and thread, where the target
// lies inside each concrete type it has met. Component lookups run thousands of times a frame
// and the library's dynamic_cast compares type names as strings.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace sk {

template <class T> T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        struct Entry {
            const std::type_info* type;
            std::ptrdiff_t offset;  // from the Component to the T inside it; kNone: not a T
        };
        constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        constexpr int kEntries = 16;
        thread_local Entry cache[kEntries] = {};
        thread_local int next = 0;
        const std::type_info* type = &typeid(*c);
        for (const Entry& e : cache)
            if (e.type == type)
                return e.offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
        T* t = dynamic_cast<T*>(c);
        cache[next] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone};
        next = (next + 1) % kEntries;  // past sixteen concrete types, the oldest is forgotten
        return t;
    }
}

}  // namespace sk
