#pragma once
// Haptic pulses asked for by level (hit and shot events), by a fixed pattern (a gun's shot) or by
// a pattern the caller picks; all go to the engine's haptics service, which plays nothing while
// haptics are switched off.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/services/haptics.h"

namespace sk {
class GameObject;
}

namespace game {

// Plays the haptics library's pulse of the kind, with no plain-vibration fallback, no
// controller rumble and no particular controller.
void PlayHaptic(sk::World& world, sk::HapticTypes type);

class HapticHandler : public sk::Component {
    SK_OBJECT(HapticHandler, sk::Component)
public:
    // 0 soft, 1 light, 2 medium, 3 heavy impact; any other level plays nothing.
    void OnHapticRequest(int32_t level);
};

class CallHaptic : public sk::Component {
    SK_OBJECT(CallHaptic, sk::Component)
public:
    sk::HapticTypes myHaptic = sk::HapticTypes::Selection;

    void DeliverHaptic();
    void ManualHaptic(sk::HapticTypes pattern);
};

// A designer's test tool: calls one of its own operations by name.
class FunctionPicker : public sk::Component {
    SK_OBJECT(FunctionPicker, sk::Component)
public:
    sk::Ref<sk::GameObject> InspectedObject;
    std::string MethodToCall;
    std::string scriptType = "PlayerIndicator";

    void InvokeSelectedMethod();
    void LightHaptic() {}
    void MediumHaptic() {}
    void HeavyHaptic() {}
    void SoftHaptic() {}
};

}  // namespace game
