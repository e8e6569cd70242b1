#pragma once
// Hands each physics step, once everything in it has moved, to the scene's replay recorder.
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

class ReplayRecorder;

class ReplayStepTap : public sk::EngineSystem {
public:
    // The tap of the world, installed on first use; it serves the recorder last given.
    static ReplayStepTap& Of(sk::World& world);

    sk::Ref<ReplayRecorder> recorder;

    sk::SystemOrder order() const override { return sk::SystemOrder::Recorder; }
    void FixedStep(float dt) override;
};

}  // namespace game
