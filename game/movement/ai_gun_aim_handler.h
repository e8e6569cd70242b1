#pragma once
// Turns an object's forward axis smoothly towards the player's fighter, in the play plane.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class AiGunAimHandler : public sk::Component {
    SK_OBJECT(AiGunAimHandler, sk::Component)
public:
    float rotationSpeed = 5;  // fraction of the way per second

    sk::Vector3 direction() const { return direction_; }

    void Start() override;
    void FixedUpdate() override;

private:
    sk::Ref<sk::Transform> targetObject_;
    sk::Vector3 direction_{0.5f, -0.05f, 0};
};

}  // namespace game
