#pragma once
// Keeps spent bullets for the next shots: a spent bullet is parked, asleep, far outside the
// arena, and a shot takes a parked one of its template before it copies the template again.
// Guns fire many short-lived bullets, and a park and a take cost far less than a copy and a
// destruction of a body.
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class BulletInitializer;

class BulletPool : public sk::Component {
    SK_OBJECT(BulletPool, sk::Component)
public:
    // The loaded scenes' pool, made on first use.
    static BulletPool* Of(sk::World& world);

    // A bullet of the template at the pose, ready to fly: a parked one when there is one.
    BulletInitializer* Take(const sk::GameObject* bulletTemplate, const sk::Vector3& position,
                            const sk::Quaternion& rotation);
    // Called by the bullet itself when it is spent.
    void Park(BulletInitializer* bullet);

    size_t parkedCount() const;
    size_t madeCount() const { return made_; }

private:
    std::unordered_map<const sk::GameObject*, std::vector<sk::Ref<BulletInitializer>>> parked_;
    size_t made_ = 0;
};

}  // namespace game
