#pragma once
// The unlock screen's canvas: light rays behind a weapon granted on this visit, and the bar's
// parts hidden once every weapon is granted.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class BoolValue;
class IntValue;

class UnlockCanvasControl : public sk::Component {
    SK_OBJECT(UnlockCanvasControl, sk::Component)
public:
    sk::Ref<IntValue> allUnlocked;
    sk::Ref<BoolValue> weaponUnlocked;
    std::vector<sk::Ref<sk::GameObject>> toDeactivate;
    sk::Ref<sk::GameObject> godRays;
    // Shown once every weapon is granted (the complete-collection message).
    std::vector<sk::Ref<sk::GameObject>> toActivate;

    void CanvasControll();
    void CanvasControllDummy(sk::Vector3 valueDummy);
};

}  // namespace game
