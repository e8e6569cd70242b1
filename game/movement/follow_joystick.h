#pragma once
// A point that trails another by spring smoothing; after a shot it holds still for a moment so
// the recoil kick shows.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class FollowJoystick : public sk::Component {
    SK_OBJECT(FollowJoystick, sk::Component)
public:
    sk::Ref<sk::Transform> target;
    float smoothTime = 0.3f;
    float recoiltimer = 0.1f;

    void OnGunFiredStopFollowingForSomeTime();
    float recoilTimerCounter() const { return recoilTimerCounter_; }

    void FixedUpdate() override;

private:
    sk::Vector3 velocity_{0};
    float recoilTimerCounter_ = 0;
};

}  // namespace game
