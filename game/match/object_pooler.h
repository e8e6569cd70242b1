#pragma once
// Pools of ready-made objects parked out of sight. An object is taken by attaching it under a
// parent and given back by detaching it; a pool with nothing free hands out an empty object.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_macros.h"

namespace sk {
class GameObject;
class World;
}  // namespace sk

namespace game {

struct PoolObjectHolder {
    SK_RECORD(PoolObjectHolder)
    sk::Ref<sk::GameObject> objectToPool;
    std::vector<sk::Ref<sk::GameObject>> pooledObjects;
    int32_t maxCount = 0;
    bool initialized = false;

    void Initialize(sk::World& world);
    sk::GameObject* GetFree(sk::World& world);
};

class ObjectPooler : public sk::Component {
    SK_OBJECT(ObjectPooler, sk::Component)
public:
    std::vector<PoolObjectHolder> poolObjects;
    bool useCUbe = false;

    sk::GameObject* GetObjectFromPool(int32_t objectIndex);

    void Start() override;
};

}  // namespace game
