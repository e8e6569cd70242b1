/*
 * Turns each accepted request into one pulse that goes to the plugged-in device, if there is one,
 * and then into a bounded history.
 */
#include "engine/services/haptics.h"

namespace sk {

Haptics& Haptics::Of(World& world) {
    if (auto* h = world.GetSystem<Haptics>()) return *h;
    return *world.AddSystem(std::make_unique<Haptics>(world));
}

bool Haptics::Play(HapticTypes type, bool defaultToRegularVibrate, bool allowRumble, int controllerId) {
    if (!active_ || type == HapticTypes::None) return false;
    HapticPulse pulse{type, world_.clock().time, defaultToRegularVibrate, allowRumble, controllerId};
    if (device_) device_(pulse);
    played_.push_back(pulse);
    // One pulse is added per call, so dropping one holds the limit; playedCount_ still counts
    // those dropped.
    if (played_.size() > kKeptPulses) played_.pop_front();
    ++playedCount_;
    return true;
}

const char* ToString(HapticTypes type) {
    for (const auto& [value, name] : EnumNames<HapticTypes>::values())
        if (value == type) return name;
    return "?";
}

}  // namespace sk
