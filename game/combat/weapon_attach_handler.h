#pragma once
// Catches a gun that touches the fighter's trigger volume and fixes it in the hand once the
// round has started. One gun at a time; an empty gun frees the hand.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace sk {
class GameObject;
}

namespace game {

class BoolValue;
class IntValue;
class GameEvent;

class WeaponAttachHandler : public sk::Component {
    SK_OBJECT(WeaponAttachHandler, sk::Component)
public:
    sk::Ref<sk::Transform> weaponAttachmentPoint;
    sk::ResponseList<> OnWeaponAttached;
    sk::Ref<BoolValue> gamestarted;
    bool playerAi = false;
    sk::Ref<IntValue> victoryWeaponId;
    sk::Ref<GameEvent> PlayerPickedUpWeapon_Empty;

    bool weaponAttached() const { return weaponAttached_; }
    bool pendingAttach() const { return pendingAttach_; }
    // The gun in the hand, or null.
    sk::GameObject* heldWeapon() const { return held_.get(); }

    void SetWeaponToAttachmentPoint(sk::GameObject* weapon);
    void WeaponDepleted();

    void Start() override;
    void OnTriggerEnter(sk::Collider* other) override;

private:
    sk::Routine PendingAttach(sk::Ref<sk::GameObject> attachment);

    sk::Ref<sk::GameObject> held_;
    bool weaponAttached_ = false;
    bool pendingAttach_ = false;
};

}  // namespace game
