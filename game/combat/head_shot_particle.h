#pragma once
// An effect that jumps to a head the player hit and follows it for three seconds.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class HeadShotParticle : public sk::Component {
    SK_OBJECT(HeadShotParticle, sk::Component)
public:
    void OnParticleRequest(sk::Transform* position);
    bool running() const { return running_; }

private:
    sk::Routine FollowHead(sk::Ref<sk::Transform> head);
    bool running_ = false;
};

}  // namespace game
