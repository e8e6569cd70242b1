#pragma once
// Pulls the gun hand towards the aim marker every physics step while the fighter is armed and
// has a live target, so the arm reaches out; on the player's hand it also tells automatic fire
// whether it may shoot.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class Rigidbody;
}

namespace game {

class BoolValue;
class WeaponAttachHandler;

class RelativeHandForceAimer : public sk::Component, public IStoppable {
    SK_OBJECT(RelativeHandForceAimer, sk::Component)
public:
    sk::Ref<sk::Transform> target;  // the aim marker
    float relativeForce = 200;       // acceleration per metre to the marker
    sk::Ref<BoolValue> autoShootReady;
    bool useAutoShoot = false;

    bool StopMe() const override { return stopMe_; }
    void StopMe(bool value) override { stopMe_ = value; }

    // Whether the last step found the aim ready.
    bool ready() const { return ready_; }
    bool Ready() const;

    void Start() override;
    void FixedUpdate() override;

private:
    sk::Ref<sk::Rigidbody> myRigid_;
    bool stopMe_ = false;
    bool ready_ = false;
    sk::Ref<ITargetProvider> targetProvider_;
    sk::Ref<WeaponAttachHandler> weaponAttach_;
};

}  // namespace game
