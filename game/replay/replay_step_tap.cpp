/*
 * Finds or installs the world's single tap, and on each fixed step tells the recorder last set, if
 * any, to record.
 */
#include "game/replay/replay_step_tap.h"

#include <memory>

#include "game/replay/replay_recorder.h"

namespace game {

ReplayStepTap& ReplayStepTap::Of(sk::World& world) {
    if (ReplayStepTap* tap = world.GetSystem<ReplayStepTap>()) return *tap;
    return *world.AddSystem(std::make_unique<ReplayStepTap>());
}

void ReplayStepTap::FixedStep(float) {
    if (ReplayRecorder* r = recorder.get()) r->RecordStep();
}

}  // namespace game
