#pragma once
// A dynamic_cast from Component that remembers, per target type and thread, where the target
// lies inside each concrete type it has met. Component lookups run thousands of times a frame
// and the library's dynamic_cast compares type names as strings.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"

namespace sk {

namespace component_cast_detail {

constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;

// Every concrete type met, kept for good: a program has a bounded set of component types, and
// a walk over a whole world meets most of them in turn (a cache that forgot the oldest met each
// one anew, and asked dynamic_cast, on every walk).
class OffsetTable {
public:
    bool find(const std::type_info* type, std::ptrdiff_t& offset) const {
        if (slots_.empty()) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = slotOf(type, mask);; i = (i + 1) & mask) {
            if (slots_[i].type == type) {
                offset = slots_[i].offset;
                return true;
            }
            if (!slots_[i].type) return false;
        }
    }
    void insert(const std::type_info* type, std::ptrdiff_t offset) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        size_t i = slotOf(type, mask);
        while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask;
        if (!slots_[i].type) ++used_;
        slots_[i] = {type, offset};
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNotOne;  // from the Component to the target inside it
    };
    static size_t slotOf(const std::type_info* type, size_t mask) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 32 : old.size() * 2);
        used_ = 0;
        for (const Slot& s : old)
            if (s.type) insert(s.type, s.offset);
    }
    std::vector<Slot> slots_;  // a power of two long, at most half full
    size_t used_ = 0;
};

}  // namespace component_cast_detail

template <class T> T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        using component_cast_detail::kNotOne;
        if (!c) return nullptr;
        thread_local component_cast_detail::OffsetTable table;
        const std::type_info* type = &typeid(*c);
        std::ptrdiff_t offset;
        if (table.find(type, offset))
            return offset == kNotOne ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        T* t = dynamic_cast<T*>(c);
        table.insert(type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotOne);
        return t;
    }
}

}  // namespace sk
