#pragma once
// Engine plumbing of the World for the content loader, engine tests and benchmarks. Game code
// never includes this: objects are made with CreateGameObject or Instantiate and destroyed
// with Destroy, which keep the lifecycle hooks in order.
#include <string>

#include "engine/core/world.h"

namespace sk::internal {

struct WorldAccess {
    // An object that belongs to a scene or, with no scene, a template part that never wakes.
    static GameObject* CreateObject(World& w, std::string name, Scene* scene) {
        return w.createObject(std::move(name), scene);
    }
    static void DiscardPendingWake(World& w) { w.discardPendingWake(); }
};

}  // namespace sk::internal
