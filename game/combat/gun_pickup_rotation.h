#pragma once
// Spins a gun that lies in the arena until a fighter takes it, then sets it straight. Lying, the
// spinning part may be drawn larger (lyingScale), so a gun on the floor reads at phone size; in
// the hand it is its own size again.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class GunPickupRotation : public sk::Component {
    SK_OBJECT(GunPickupRotation, sk::Component)
public:
    bool rotateGun = true;
    sk::Ref<sk::Transform> gunRotation;  // the part that spins
    float rotationSpeed = 90;            // degrees per second
    sk::Vector3 startRotation{0};        // Euler degrees of the part once the spin ends
    sk::Ref<sk::GameObject> pickupParticle;
    float lyingScale = 1;  // of the spinning part while the gun lies free

    void Start() override;

private:
    sk::Routine RotatePickup();
};

}  // namespace game
