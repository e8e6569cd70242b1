#pragma once
// Base of single-instance service components: Instance() creates the instance on demand, on a
// new object named after the type. It does not look for one already placed in a scene, nor
// carry it over scene loads; deriving classes do that where they need it.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class Singleton : public sk::Component {
public:
    // Reflection goes straight to Component: the base adds no fields or operations.
    using Super = sk::Component;
    static const sk::TypeInfo& StaticType() { return sk::Component::StaticType(); }

    static T* Instance() {
        // The weak handle clears itself when the instance is destroyed.
        if (T* existing = instance_.get(); existing && !existing->destroyRequested()) return existing;
        sk::World& world = sk::World::Current();
        T* created = nullptr;
        {
            // Stored before it wakes, so an Awake that asks for Instance() finds itself.
            sk::World::WakeBatch batch(world);
            created = world.CreateGameObject(T::kTypeName)->template AddComponent<T>();
            instance_ = created;
        }
        return instance_.get();
    }

private:
    inline static sk::Ref<T> instance_;
};

}  // namespace game
