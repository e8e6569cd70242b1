#pragma once
// An opponent's trigger finger: a ray along this object's forward axis fires the opponent's gun
// when the first thing it meets belongs to another fighter, at most once per fire interval.
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace game {

class InputManager;

class AIPlayerDetectionHandler : public sk::Component, public IFireRate {
    SK_OBJECT(AIPlayerDetectionHandler, sk::Component)
public:
    sk::LayerMask playerLayer = sk::LayerMask::Everything();
    float firerate = 1;
    float firerateCounter = 0;
    float minfirerate = 1;
    float range = 100;
    // A held gun's interval between shots is stretched by this much: bots pull the trigger
    // more slowly than the gun allows, a difficulty setting that weakens every gun alike.
    float fireIntervalScale = 1;

    void SetFirerate(float value) override { firerate = value * fireIntervalScale; }
    // The fighter the ray meets first this step, or null.
    ITarget* Sight();
    int shotsFired() const { return shots_; }

    void Start() override;
    void FixedUpdate() override;

private:
    sk::Ref<InputManager> inputManger_;
    sk::Ref<ITarget> myTarget_;
    int shots_ = 0;
};

}  // namespace game
