#pragma once
// The haptics service of a World: one global on/off switch (off until the game switches it on)
// and one pulse per request. A desktop has nothing to vibrate, so every pulse played is kept
// for tests and overlays; a phone port plugs its vibrator in as the device.
#include <cstddef>
#include <deque>
#include <functional>

#include "engine/core/enum_names.h"
#include "engine/core/world.h"

namespace sk {

enum class HapticTypes {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,
};

struct HapticPulse {
    HapticTypes type = HapticTypes::None;
    double time = 0;  // game time when it was played
    bool defaultToRegularVibrate = false;
    bool allowRumble = false;
    int controllerId = -1;
};

class Haptics : public EngineSystem {
public:
    explicit Haptics(World& world) : world_(world) {}
    static Haptics& Of(World& world);
    SystemOrder order() const override { return SystemOrder::Services; }

    bool HapticsActive() const { return active_; }
    void SetHapticsActive(bool active) { active_ = active; }

    // Plays one pulse unless haptics are off or the kind is None; true when it played.
    // `defaultToRegularVibrate` and `allowRumble` are recorded; this desktop service neither
    // falls back to a plain vibration nor rumbles a controller.
    bool Play(HapticTypes type, bool defaultToRegularVibrate = false, bool allowRumble = false, int controllerId = -1);

    // The latest pulses played, oldest first (at most kKeptPulses).
    static constexpr size_t kKeptPulses = 256;
    const std::deque<HapticPulse>& played() const { return played_; }
    size_t playedCount() const { return playedCount_; }  // every pulse since the world began
    void ClearPlayed() { played_.clear(); }

    // Where pulses go on a device that can vibrate; none on the desktop.
    using Device = std::function<void(const HapticPulse&)>;
    void setDevice(Device device) { device_ = std::move(device); }

private:
    World& world_;
    bool active_ = false;
    std::deque<HapticPulse> played_;
    size_t playedCount_ = 0;
    Device device_;
};

const char* ToString(HapticTypes type);

}  // namespace sk

SK_ENUM_NAMES(sk::HapticTypes, {sk::HapticTypes::Selection, "Selection"}, {sk::HapticTypes::Success, "Success"},
              {sk::HapticTypes::Warning, "Warning"}, {sk::HapticTypes::Failure, "Failure"},
              {sk::HapticTypes::LightImpact, "LightImpact"}, {sk::HapticTypes::MediumImpact, "MediumImpact"},
              {sk::HapticTypes::HeavyImpact, "HeavyImpact"}, {sk::HapticTypes::RigidImpact, "RigidImpact"},
              {sk::HapticTypes::SoftImpact, "SoftImpact"}, {sk::HapticTypes::None, "None"})
