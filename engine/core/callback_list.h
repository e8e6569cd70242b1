#pragma once
// Code-attached callbacks: each runs once per Invoke, in the order added. A callback added
// with an owner is skipped and dropped once that owner has been destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace sk {

using CallbackId = uint64_t;

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    CallbackId Add(Fn fn) { return add(std::move(fn), nullptr); }
    CallbackId Add(const Object* owner, Fn fn) { return add(std::move(fn), owner); }
    bool Remove(CallbackId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries_.clear(); }
    bool Empty() const {
        for (auto& e : entries_)
            if (!e.owned || !e.owner.expired()) return false;
        return true;
    }
    size_t Count() const { return entries_.size(); }

    // Callbacks added during the call are not run by it; ones removed during it are skipped.
    void Invoke(Args... args) {
        if (entries_.empty()) return;
        std::vector<CallbackId> ids;
        ids.reserve(entries_.size());
        for (auto& e : entries_) ids.push_back(e.id);
        for (CallbackId id : ids) {
            Entry* e = find(id);
            if (!e) continue;
            if (e->owned && e->owner.expired()) {
                Remove(id);
                continue;
            }
            Fn fn = e->fn;  // the callback may remove itself while it runs
            fn(args...);
        }
    }

private:
    struct Entry {
        CallbackId id;
        Fn fn;
        bool owned;
        std::weak_ptr<void> owner;
    };
    CallbackId add(Fn fn, const Object* owner) {
        Entry e{nextId_++, std::move(fn), owner != nullptr, {}};
        if (owner) e.owner = owner->aliveToken();
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }
    Entry* find(CallbackId id) {
        for (auto& e : entries_)
            if (e.id == id) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
    CallbackId nextId_ = 1;
};

}  // namespace sk
