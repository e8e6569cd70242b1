/*
 * Exposes the replay's tuning values to reflection and turns its lengths in seconds into a tape
 * size.
 */
#include "game/replay/replay_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(ReplaySettings) {
    SK_FIELDS(enabled, secondsKept, replaySeconds, aftermathSeconds, slowMotionFactor, slowMotionBefore,
              slowMotionAfter, recordWithoutScreen);
}

int ReplaySettings::StepsKept(float fixedDeltaTime) const {
    const float dt = fixedDeltaTime > 0 ? fixedDeltaTime : 0.02f;
    const float seconds = std::max(secondsKept, replaySeconds + aftermathSeconds);
    // With 3 s at 0.02 s this gives 150 + 1 = 151 steps.
    return std::max(2, static_cast<int>(std::ceil(seconds / dt)) + 1);
}

}  // namespace game
