#include "game/combat/corpse_settler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/contracts.h"

namespace game {

namespace {
constexpr float kLimbReach = 0.15f;  // metres from a limb's centre to its far end, about
}

SK_REFLECT(CorpseSettler) { SK_FIELDS(restSpeed, restSeconds, settleSeconds, settleDrag, limitSeconds, landedSpeed); }

void CorpseSettler::Start() {
    if (IHealthHandler* h = GetComponent<IHealthHandler>()) h->OnDied().Add(this, [this] { StartRoutine(Settle()); });
}

float CorpseSettler::fastestLimbSpeed() const {
    float fastest = 0;
    for (const auto& ref : bodies_)
        if (const sk::Rigidbody* b = ref.get(); b && b->enabled())
            fastest = std::max(fastest, glm::length(b->velocity()) + glm::length(b->angularVelocity()) * kLimbReach);
    return fastest;
}

sk::Routine CorpseSettler::Settle() {
    // The limbs as they are now; a gun in the hand is kinematic and not the ragdoll's.
    bodies_.clear();
    for (sk::Rigidbody* b : GetComponentsInChildren<sk::Rigidbody>())
        if (!b->isKinematic()) bodies_.emplace_back(b);
    if (bodies_.empty()) co_return;
    const double died = sk::Time::time();
    double stillSince = died, landedSince = died;
    bool damped = false;
    while (true) {
        co_await sk::NextFrame();
        const double now = sk::Time::time();
        if (!damped && now - died >= settleSeconds) {
            damped = true;
            for (auto& ref : bodies_)
                if (sk::Rigidbody* b = ref.get()) b->setAngularDrag(settleDrag);
        }
        if (fastestLimbSpeed() > restSpeed) stillSince = now;
        const sk::Rigidbody* root = bodies_.front().get();
        if (!root || !root->enabled() || glm::length(root->velocity()) > landedSpeed) landedSince = now;
        if (now - stillSince >= restSeconds) break;
        if (now - died >= limitSeconds && now - landedSince >= restSeconds) break;
    }
    Freeze();
}

void CorpseSettler::Freeze() {
    frozen_ = true;
    // A body switched off leaves its colliders in the world as static ones, where they lie;
    // parents go first, so no collider is handed to the body above it on the way.
    for (auto& ref : bodies_)
        if (sk::Rigidbody* b = ref.get()) b->setEnabled(false);
}

}  // namespace game
