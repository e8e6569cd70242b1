/*
 * Checks that haptic requests reach the world's haptics service as the right pulses, or as none.
 * The fixture switches haptics on and puts the three components under test on one object, and the
 * tests read back the service's list of played pulses. That list grows from call to call, so it is
 * cleared wherever earlier pulses would spoil an exact comparison.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/haptics.h"
#include "game/services/haptic_handler.h"

namespace game {
namespace {

using sk::HapticTypes;

class HapticRequests : public ::testing::Test {
protected:
    HapticRequests() {
        sk::Haptics::Of(world).SetHapticsActive(true);
        sk::GameObject* o = world.CreateGameObject("Haptics");
        handler = o->AddComponent<HapticHandler>();
        call = o->AddComponent<CallHaptic>();
        picker = o->AddComponent<FunctionPicker>();
    }
    std::vector<HapticTypes> Played() const {
        std::vector<HapticTypes> out;
        for (const auto& p : sk::Haptics::Of(const_cast<sk::World&>(world)).played()) out.push_back(p.type);
        return out;
    }
    sk::World world;
    HapticHandler* handler;
    CallHaptic* call;
    FunctionPicker* picker;
};

TEST_F(HapticRequests, LevelsPickTheirImpact) {
    // Levels 0 to 3 each play one impact. 4, 5 and -1 play nothing, so an outside level is ignored
    // and not clamped to the nearest one.
    struct Case {
        int level;
        std::vector<HapticTypes> played;
    } cases[] = {{0, {HapticTypes::SoftImpact}}, {1, {HapticTypes::LightImpact}}, {2, {HapticTypes::MediumImpact}},
                 {3, {HapticTypes::HeavyImpact}}, {4, {}}, {5, {}}, {-1, {}}};
    for (const Case& c : cases) {
        sk::Haptics::Of(world).ClearPlayed();
        handler->OnHapticRequest(c.level);
        EXPECT_EQ(Played(), c.played) << c.level;
    }
    // Every pulse asks for no fallback, no rumble and no particular controller.
    handler->OnHapticRequest(1);
    const auto& pulse = sk::Haptics::Of(world).played().back();
    EXPECT_FALSE(pulse.defaultToRegularVibrate);
    EXPECT_FALSE(pulse.allowRumble);
    EXPECT_EQ(pulse.controllerId, -1);
}

TEST_F(HapticRequests, PatternsAndTheGlobalSwitch) {
    call->myHaptic = HapticTypes::Warning;
    call->DeliverHaptic();
    call->ManualHaptic(HapticTypes::LightImpact);
    EXPECT_EQ(Played(), (std::vector<HapticTypes>{HapticTypes::Warning, HapticTypes::LightImpact}));

    sk::Haptics::Of(world).SetHapticsActive(false);
    // The two pulses played above are still in the list and would hide whether the switch works.
    sk::Haptics::Of(world).ClearPlayed();
    handler->OnHapticRequest(3);
    call->DeliverHaptic();
    call->ManualHaptic(HapticTypes::HeavyImpact);
    EXPECT_TRUE(Played().empty());
}

TEST_F(HapticRequests, TheFunctionPickerCallsItsOwnOperationByName) {
    picker->MethodToCall = "MediumHaptic";
    picker->InvokeSelectedMethod();  // the test operations play nothing
    EXPECT_TRUE(Played().empty());
    // The capture starts after the call that succeeds, so the warning must come from the unknown
    // name.
    sk::LogCapture log;
    picker->MethodToCall = "NoSuchThing";
    picker->InvokeSelectedMethod();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "NoSuchThing"));
}

}  // namespace
}  // namespace game
