/*
 * Plays haptic pulses on request and calls methods by name. HapticHandler maps a level to an
 * impact and CallHaptic plays a stored or passed pattern, both through PlayHaptic. FunctionPicker
 * stands apart: it looks up its own methods through reflection at run time, which is why they are
 * listed in SK_METHODS.
 */
#include "game/services/haptic_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(HapticHandler) { SK_METHODS(OnHapticRequest); }

SK_REFLECT(CallHaptic) {
    SK_FIELDS(myHaptic);
    SK_METHODS(DeliverHaptic, ManualHaptic);
}

SK_REFLECT(FunctionPicker) {
    SK_FIELDS(InspectedObject, MethodToCall, scriptType);
    SK_METHODS(InvokeSelectedMethod, LightHaptic, MediumHaptic, HeavyHaptic, SoftHaptic);
}

void PlayHaptic(sk::World& world, sk::HapticTypes type) {
    sk::Haptics::Of(world).Play(type, /*defaultToRegularVibrate=*/false, /*allowRumble=*/false, /*controllerId=*/-1);
}

void HapticHandler::OnHapticRequest(int32_t level) {
    switch (level) {
        case 0: PlayHaptic(world(), sk::HapticTypes::SoftImpact); break;
        case 1: PlayHaptic(world(), sk::HapticTypes::LightImpact); break;
        case 2: PlayHaptic(world(), sk::HapticTypes::MediumImpact); break;
        case 3: PlayHaptic(world(), sk::HapticTypes::HeavyImpact); break;
        default: break;
    }
}

void CallHaptic::DeliverHaptic() { PlayHaptic(world(), myHaptic); }

void CallHaptic::ManualHaptic(sk::HapticTypes pattern) { PlayHaptic(world(), pattern); }

// Walks the methods found under MethodToCall and invokes the first that takes no parameters.
// Without the test on the name, the method could call itself without end.
void FunctionPicker::InvokeSelectedMethod() {
    // Only operations without arguments qualify; the name may not be InvokeSelectedMethod itself.
    for (const sk::MethodInfo* m : type().findMethods(MethodToCall))
        if (m->params.empty() && m->name != "InvokeSelectedMethod") {
            m->invoke(this, {});
            return;
        }
    // A misspelt name, or one whose methods all take arguments, ends here with a warning and no
    // call.
    sk::log::Warning("FunctionPicker on \"{}\": no operation \"{}\" without arguments", gameObject()->name(),
                     MethodToCall);
}

}  // namespace game
