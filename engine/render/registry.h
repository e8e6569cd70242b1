#pragma once
// The components of one kind that currently take part in the world, kept by the system that
// draws or routes them. Entries are weak, so a destroyed component simply drops out.
#include <algorithm>
#include <vector>

#include "engine/core/ref.h"

namespace sk {

template <class T>
class Registry {
public:
    void Set(T* item, bool present) {
        if (present) {
            if (!Contains(item)) items_.push_back(item);
        } else {
            std::erase_if(items_, [item](const Ref<T>& r) { return !r || r.get() == item; });
        }
    }
    bool Contains(const T* item) const {
        return std::any_of(items_.begin(), items_.end(), [item](const Ref<T>& r) { return r.get() == item; });
    }
    // The live entries in the order they joined.
    std::vector<T*> Live() {
        std::vector<T*> out;
        out.reserve(items_.size());
        bool stale = false;
        for (auto& r : items_) {
            if (T* t = r.get()) out.push_back(t);
            else stale = true;
        }
        if (stale) std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        return out;
    }
    // Calls f for each live entry in the order they joined, making no list (for per-step work).
    template <class F>
    void ForEachLive(F&& f) const {
        for (const auto& r : items_)
            if (T* t = r.get()) f(t);
    }
    size_t size() const { return items_.size(); }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace sk
