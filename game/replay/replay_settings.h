#pragma once
// Designer settings of the knock-out replay: whether the round's end shows it, how much of the
// round it keeps and shows, and how slowly it passes the fatal hit.
#include "engine/core/asset.h"
#include "engine/core/type_macros.h"

namespace game {

class ReplaySettings : public sk::Asset {
    SK_OBJECT(ReplaySettings, sk::Asset)
public:
    bool enabled = true;
    float secondsKept = 3;       // the recording's window
    float replaySeconds = 2;     // shown before the knock-out
    float aftermathSeconds = 0.6f;  // recorded and shown after it, while the round's end waits
    float slowMotionFactor = 0.3f;  // the replay's speed around the fatal hit
    float slowMotionBefore = 0.5f;  // seconds before the hit that pass slowed
    float slowMotionAfter = 0.4f;   // and after it
    // Records where nothing is drawn (headless runs, the simulator): for tests that show the
    // recording leaves play alone. The replay itself still needs a screen.
    bool recordWithoutScreen = false;

    // Physics steps of the window at a step length (never fewer than what is shown).
    int StepsKept(float fixedDeltaTime) const;
};

}  // namespace game
