/*
 * Moves the effect to the requested head at once, then follows it in a routine for three seconds;
 * a request that comes in meanwhile stops that routine and starts the count again.
 */
#include "game/combat/head_shot_particle.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(HeadShotParticle) { SK_METHODS(OnParticleRequest); }

void HeadShotParticle::OnParticleRequest(sk::Transform* position) {
    if (!position) return;
    transform()->setPosition(position->position());
    if (running_) {
        StopAllRoutines();
        running_ = false;
    }
    StartRoutine(FollowHead(position));
}

sk::Routine HeadShotParticle::FollowHead(sk::Ref<sk::Transform> head) {
    float counter = 0;
    while (counter < 3) {
        running_ = true;
        counter += sk::Time::deltaTime();
        // If the ref no longer yields a head, the effect stays where it was until the time runs
        // out.
        if (sk::Transform* h = head.get()) transform()->setPosition(h->position());
        co_await sk::NextFrame();
    }
    running_ = false;
}

}  // namespace game
