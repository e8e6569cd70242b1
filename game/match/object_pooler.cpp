/*
 * Creates batches of objects ahead of time and hands them out by pool index. Start fills a single
 * pool, 0 or 1 depending on useCUbe. Having no parent is what marks an object as free, so a caller
 * claims one by parenting it and returns it by detaching it.
 */
#include "game/match/object_pooler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(PoolObjectHolder) { SK_FIELDS(objectToPool, pooledObjects, maxCount, initialized); }

SK_REFLECT(ObjectPooler) {
    SK_FIELDS(poolObjects, useCUbe);
    SK_METHODS(GetObjectFromPool);
}

void PoolObjectHolder::Initialize(sk::World& world) {
    if (initialized) return;
    // Set before the template check, so a pool without a template is not tried again.
    initialized = true;
    if (!objectToPool) return;
    for (int32_t i = 0; i < maxCount; ++i)
        pooledObjects.emplace_back(world.Instantiate(objectToPool.get(), {0, -100, 0}, sk::Quaternion(1, 0, 0, 0)));
}

sk::GameObject* PoolObjectHolder::GetFree(sk::World& world) {
    for (auto& object : pooledObjects)
        if (object && !object->transform()->parent()) return object.get();
    // With nothing free the caller gets a new, empty object that does not join the pool, so the
    // result lacks the template's components.
    return world.CreateGameObject("GameObject");
}

void ObjectPooler::Start() {
    const size_t first = useCUbe ? 0 : 1;
    if (first < poolObjects.size()) poolObjects[first].Initialize(world());
}

sk::GameObject* ObjectPooler::GetObjectFromPool(int32_t objectIndex) {
    if (objectIndex < 0 || objectIndex >= static_cast<int32_t>(poolObjects.size())) {
        sk::log::Warning("ObjectPooler on \"{}\": no pool {}", gameObject()->name(), objectIndex);
        return world().CreateGameObject("GameObject");
    }
    return poolObjects[static_cast<size_t>(objectIndex)].GetFree(world());
}

}  // namespace game
