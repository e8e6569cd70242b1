/*
 * Turns one part of a lying gun in a coroutine that runs for as long as rotateGun stays true.
 * Clearing that flag from outside, as InitializeWeaponToShoot does on pickup, is the signal to
 * leave the loop and restore the part.
 */
#include "game/combat/gun_pickup_rotation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(GunPickupRotation) {
    SK_FIELDS(rotateGun, gunRotation, rotationSpeed, startRotation, pickupParticle, lyingScale);
}

void GunPickupRotation::Start() { StartRoutine(RotatePickup()); }

sk::Routine GunPickupRotation::RotatePickup() {
    // Read before the enlargement below, so the end of the routine can put back the exact size.
    const sk::Vector3 ownScale = gunRotation ? gunRotation->localScale() : sk::Vector3(1);
    if (rotateGun && gunRotation) gunRotation->setLocalScale(ownScale * lyingScale);
    while (rotateGun) {
        if (sk::Transform* part = gunRotation.get()) {
            // Scaled by frame time to keep the speed independent of frame rate: 90 degrees per
            // second over a 0.02 s frame is 1.8 degrees.
            const float degrees = rotationSpeed * sk::Time::deltaTime();
            part->setLocalRotation(part->localRotation() * glm::angleAxis(glm::radians(degrees), sk::axis::forward));
        }
        co_await sk::NextFrame();
    }
    if (sk::Transform* part = gunRotation.get()) {
        part->setLocalEulerAngles(startRotation);
        part->setLocalScale(ownScale);
    }
    if (sk::GameObject* p = pickupParticle.get()) p->SetActive(false);
}

}  // namespace game
