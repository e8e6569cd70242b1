#pragma once
// Turns the ragdoll limp when its fighter dies: motion stops, the hover forces go, and every
// limb but the pelvis loses its freezes and drag.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class ConstantForce;
class Rigidbody;
}  // namespace sk

namespace game {

class IStoppable;
class HealthHandler;

class DeathHandler : public sk::Component {
    SK_OBJECT(DeathHandler, sk::Component)
public:
    sk::Ref<sk::ConstantForce> pelvisForce;
    sk::Ref<sk::ConstantForce> cForce;  // optional second hover force, switched off

    void Die();

    void Start() override;

private:
    sk::Ref<HealthHandler> health_;
    std::vector<sk::Ref<IStoppable>> stoppables_;
    std::vector<sk::Ref<sk::Rigidbody>> bodies_;
};

}  // namespace game
