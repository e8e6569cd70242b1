#pragma once
// Base of single-instance service components: Instance() creates the world's instance on demand,
// on a new object named after the type. It does not look for one already placed in a scene, nor
// carry it over scene loads; deriving classes do that where they need it.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/core/per_world.h"

namespace game {

template <class T>
class Singleton : public sk::Component {
public:
    // Reflection goes straight to Component: the base adds no fields or operations.
    using Super = sk::Component;
    static const sk::TypeInfo& StaticType() { return sk::Component::StaticType(); }

    // The current world's instance: two games in one process each have their own.
    static T* Instance() {
        if (T* existing = instance_.get(); existing && !existing->destroyRequested()) return existing;
        sk::World& world = sk::World::Current();
        {
            // Stored before it wakes, so an Awake that asks for Instance() finds itself.
            sk::World::WakeBatch batch(world);
            instance_ = world.CreateGameObject(T::kTypeName)->template AddComponent<T>();
        }
        return instance_.get();
    }

private:
    inline static PerWorld<T> instance_;
};

}  // namespace game
