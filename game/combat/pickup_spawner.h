#pragma once
// May leave one bonus pickup where its fighter dies: one chance in six.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class IHealthHandler;

class PickupSpawner : public sk::Component {
    SK_OBJECT(PickupSpawner, sk::Component)
public:
    sk::Ref<sk::GameObject> pickup;  // template of the bonus pickup
    sk::Ref<sk::Transform> pickupSpawnPlace;

    bool spawned() const { return spawned_; }
    void OnDiedSpawnPickup();

    void Start() override;
    void OnDisable() override;

private:
    sk::Ref<IHealthHandler> healthHandler_;
    sk::CallbackId diedId_ = 0;
    bool spawned_ = false;
};

}  // namespace game
