/*
 * Springs the object towards its target each physics step, except while a shot's pause lasts.
 */
#include "game/movement/follow_joystick.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/movement/spring_smoothing.h"

namespace game {

SK_REFLECT(FollowJoystick) {
    SK_FIELDS(target, smoothTime, recoiltimer);
    SK_METHODS(OnGunFiredStopFollowingForSomeTime);
}

// An end time, not a countdown: with 0.1, shots at 10.0 and 10.05 hold the point until 10.15.
void FollowJoystick::OnGunFiredStopFollowingForSomeTime() { recoilTimerCounter_ = sk::Time::time() + recoiltimer; }

void FollowJoystick::FixedUpdate() {
    if (!target || sk::Time::time() < recoilTimerCounter_) return;
    transform()->setPosition(
        SpringSmooth(transform()->position(), target->position(), velocity_, smoothTime, sk::Time::fixedDeltaTime()));
}

}  // namespace game
