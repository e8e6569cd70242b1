#pragma once
// The one object of a kind in each world, for the few services a game holds once (the ad
// manager, the consent manager, the singletons): two games in one process each have their own.
// Reads and writes go to the current world's (World::Current()); like a Ref, the handle empties
// itself when its object is destroyed, and -> on an empty one fails loudly.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class PerWorld {
public:
    T* get() const { return ref().get(); }
    T* operator->() const { return ref().operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    PerWorld& operator=(T* object) {
        const sk::World* world = sk::World::CurrentOrNull();
        std::erase_if(slots_, [&](const auto& slot) { return slot.first == world || !slot.second; });
        if (object) slots_.emplace_back(world, sk::Ref<T>(object));
        return *this;
    }

private:
    const sk::Ref<T>& ref() const {
        static const sk::Ref<T> none;
        const sk::World* world = sk::World::CurrentOrNull();
        for (const auto& [owner, object] : slots_)
            if (owner == world) return object;
        return none;
    }
    // A world gone leaves an empty handle here until the next write drops it.
    std::vector<std::pair<const sk::World*, sk::Ref<T>>> slots_;
};

// One value of a kind in each world, for what the game keeps once per class (a switch class's
// sliding progress): made at its first use in a world, from T's default, and gone with it.
// `Kind` tells values of the same type apart.
template <class Kind, class T>
T& WorldValue(sk::World& world) {
    struct Holder : sk::EngineSystem {
        T value{};
        sk::SystemOrder order() const override { return sk::SystemOrder::Services; }
    };
    if (auto* held = world.GetSystem<Holder>()) return held->value;
    return world.AddSystem(std::make_unique<Holder>())->value;
}

}  // namespace game
