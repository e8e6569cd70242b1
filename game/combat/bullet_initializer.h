#pragma once
// A bullet in flight: it faces along its flight and acts on its first real contact, damaging a
// fighter, chipping an obstacle, or dying on scenery. Untouched, it goes after its lifetime.
#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Rigidbody;
}  // namespace sk

namespace game {

class BoolValue;
class BulletPool;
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
    // Seconds a bullet that touches nothing flies before it goes; 0: until it touches something.
    float lifetime = 3;

    bool usedUp() const { return usedUp_; }
    // Flying or bouncing in the arena; false while parked in its pool.
    bool inFlight() const { return !parked_; }
    // Goes after `delay` seconds: back to its pool, or destroyed when it has none.
    void Remove(float delay = 0);

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const sk::Collision& collision) override;

private:
    friend class BulletPool;
    void JoinPool(BulletPool* pool, const sk::GameObject* source, int slot);
    void Unpark(const sk::Vector3& position, const sk::Quaternion& rotation);
    void park();
    const sk::GameObject* sourceTemplate() const { return source_; }

    bool usedUp_ = false;
    bool parked_ = false;
    bool asleep_ = false;
    double bornAt_ = 0;
    double goAt_ = std::numeric_limits<double>::infinity();
    sk::Ref<BulletPool> pool_;
    const sk::GameObject* source_ = nullptr;  // the template it was copied from; outlives the scene
    int slot_ = 0;
};

}  // namespace game
