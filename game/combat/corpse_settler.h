#pragma once
// Lets a dead fighter's limbs come to rest, then freezes them into static colliders, so a heap
// of corpses costs the simulation nothing. Left alone a limp ragdoll never sleeps: with the
// drag death takes away, a limb hanging over an edge swings on for ever, and every stray bullet
// or passing fighter wakes the heap again. A frozen corpse is a still obstacle, hit like a wall.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Rigidbody;
}

namespace game {

class CorpseSettler : public sk::Component {
    SK_OBJECT(CorpseSettler, sk::Component)
public:
    // At rest: no limb's centre, nor its far end turning, moves faster than this (m/s) for
    // restSeconds.
    float restSpeed = 0.25f;
    float restSeconds = 0.5f;
    // After this long dead the limbs take settleDrag as angular drag, so swinging dies out
    // (a fall is not slowed).
    float settleSeconds = 1.5f;
    float settleDrag = 4;
    // The time limit: from then on the corpse freezes once its root body has landed (its centre
    // slower than landedSpeed for restSeconds, which a falling body cannot stay under so long),
    // however its limbs still move.
    float limitSeconds = 4;
    float landedSpeed = 0.5f;

    bool frozen() const { return frozen_; }

    void Start() override;

private:
    sk::Routine Settle();
    // The fastest limb now: its centre's speed plus its spin at a limb's reach.
    float fastestLimbSpeed() const;
    void Freeze();

    std::vector<sk::Ref<sk::Rigidbody>> bodies_;  // the ragdoll's, parents before children
    bool frozen_ = false;
};

}  // namespace game
