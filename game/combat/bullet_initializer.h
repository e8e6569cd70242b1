#pragma once
// A bullet in flight: it faces along its flight and acts on its first real contact, damaging a
// fighter, chipping an obstacle, or dying on scenery.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Rigidbody;
}

namespace game {

class BoolValue;
class GameEvent;
class ITarget;

class BulletInitializer : public sk::Component {
    SK_OBJECT(BulletInitializer, sk::Component)
public:
    sk::Ref<sk::Rigidbody> bulletRigid;
    float bulletPower = 1000;
    int32_t bulletDamage = 0;
    sk::Ref<ITarget> toIgnore;  // the shooter
    sk::Ref<BoolValue> GameOverBool;
    sk::Ref<BoolValue> BulletRicoshet;
    sk::Ref<GameEvent> headhotByPlayer;

    bool usedUp() const { return usedUp_; }

    void FixedUpdate() override;
    void OnCollisionEnter(const sk::Collision& collision) override;

private:
    bool usedUp_ = false;
};

}  // namespace game
