#pragma once
// Code-attached callbacks: each runs once per Invoke, in the order added.
//
// Two ways to subscribe, so that no callback outlives what it captures:
//   - `Add(owner, fn)`: components (and other engine objects) pass themselves as the owner;
//     the callback is skipped and dropped once the owner is destroyed. `Remove(id)` ends it
//     earlier.
//   - `Add(fn)` without an owner returns a Connection, and the callback lives as long as that
//     Connection does. For code that is not an engine object (systems, the app, tests), which
//     keeps the Connection as a member or a local. A component that keeps one as a member has
//     it end with itself; one that drops it unsubscribes at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace sk {

using CallbackId = uint64_t;

// A subscription without an owner: it ends when this handle is destroyed, reset or
// Disconnect is called, or when its list is gone.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept
        : list_(std::move(other.list_)), remove_(other.remove_), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            list_ = std::move(other.list_);
            remove_ = other.remove_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto list = list_.lock(); list && id_) remove_(list.get(), id_);
        list_.reset();
        id_ = 0;
    }
    bool connected() const { return id_ != 0 && !list_.expired(); }

private:
    template <class...>
    friend class CallbackList;
    Connection(std::weak_ptr<void> list, bool (*remove)(void*, CallbackId), CallbackId id)
        : list_(std::move(list)), remove_(remove), id_(id) {}
    std::weak_ptr<void> list_;
    bool (*remove_)(void*, CallbackId) = nullptr;
    CallbackId id_ = 0;
};

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    CallbackList() = default;
    // Subscriptions belong to one list: a copy starts empty.
    CallbackList(const CallbackList&) {}
    CallbackList& operator=(const CallbackList&) { return *this; }

    // Scoped subscription for code that is not an engine object (see the top of this file).
    Connection Add(Fn fn) {
        const CallbackId id = add(std::move(fn), nullptr);
        return Connection(state_, &State::removeFrom, id);
    }
    // Subscription that ends with its owner; a null owner is refused.
    CallbackId Add(const Object* owner, Fn fn) { return owner ? add(std::move(fn), owner) : 0; }
    bool Remove(CallbackId id) { return state_ && state_->remove(id); }
    void Clear() {
        if (state_) state_->entries.clear();
    }
    bool Empty() const {
        if (!state_) return true;
        for (auto& e : state_->entries)
            if (!e.owned || !e.owner.expired()) return false;
        return true;
    }
    size_t Count() const { return state_ ? state_->entries.size() : 0; }

    // Callbacks added during the call are not run by it; ones removed during it are skipped.
    void Invoke(Args... args) {
        if (!state_ || state_->entries.empty()) return;
        // Held for the call: a callback may destroy the object that holds this list.
        const std::shared_ptr<State> state = state_;
        std::vector<CallbackId> ids;
        ids.reserve(state->entries.size());
        for (auto& e : state->entries) ids.push_back(e.id);
        for (CallbackId id : ids) {
            Entry* e = state->find(id);
            if (!e) continue;
            if (e->owned && e->owner.expired()) {
                state->remove(id);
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
    struct State {
        std::vector<Entry> entries;
        CallbackId nextId = 1;
        Entry* find(CallbackId id) {
            for (auto& e : entries)
                if (e.id == id) return &e;
            return nullptr;
        }
        bool remove(CallbackId id) {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->id == id) {
                    entries.erase(it);
                    return true;
                }
            return false;
        }
        static bool removeFrom(void* state, CallbackId id) { return static_cast<State*>(state)->remove(id); }
    };
    CallbackId add(Fn fn, const Object* owner) {
        if (!state_) state_ = std::make_shared<State>();
        Entry e{state_->nextId++, std::move(fn), owner != nullptr, {}};
        if (owner) e.owner = owner->aliveToken();
        state_->entries.push_back(std::move(e));
        return state_->entries.back().id;
    }
    std::shared_ptr<State> state_;
};

}  // namespace sk
