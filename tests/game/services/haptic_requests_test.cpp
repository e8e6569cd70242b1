/*
 * Sends haptic requests through three components on one object and reads back what the haptics
 * service of the world recorded as played, so no device is needed. Numbered levels go through the
 * handler and named patterns through the caller, and both must fall silent when the service is
 * switched off. The function picker is tested apart from them, by the operations it finds under a
 * name and the warnings it logs. Since the record grows with each pulse, tests clear it before a
 * step that must be judged alone.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/haptics.h"
#include "game/services/haptic_handler.h"

namespace game {

// A picker with operations of its own that show whether they ran.
class CountingPicker : public FunctionPicker {
    SK_OBJECT(CountingPicker, FunctionPicker)
public:
    int counted = 0;
    int taken = 0;
    void Count() { ++counted; }
    void Take(int32_t n) { taken += n; }
};
// Registers both operations by name. Take has to be registered too, so that its refusal comes from
// its argument and not from an unknown name.
SK_REFLECT(CountingPicker) { SK_METHODS(Count, Take); }

namespace {

using sk::HapticTypes;

class HapticRequests : public ::testing::Test {
protected:
    // Switches haptics on first, since requests made while the service is off leave nothing in the
    // record.
    HapticRequests() {
        sk::Haptics::Of(world).SetHapticsActive(true);
        sk::GameObject* o = world.CreateGameObject("Haptics");
        handler = o->AddComponent<HapticHandler>();
        call = o->AddComponent<CallHaptic>();
        picker = o->AddComponent<FunctionPicker>();
    }
    std::vector<HapticTypes> Played() const {
        std::vector<HapticTypes> out;
        // The cast is there because Of takes a non-const world; the record is only read.
        for (const auto& p : sk::Haptics::Of(const_cast<sk::World&>(world)).played()) out.push_back(p.type);
        return out;
    }
    sk::World world;
    HapticHandler* handler;
    CallHaptic* call;
    FunctionPicker* picker;
};

// Levels 0 to 3 each play one impact, rising from soft to heavy. Anything outside that range,
// below or above, plays nothing.
TEST_F(HapticRequests, LevelsPickTheirImpact) {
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

    // With the service off, the same three routes must add nothing to the emptied record, even for
    // level 3, which is otherwise a heavy impact.
    sk::Haptics::Of(world).SetHapticsActive(false);
    sk::Haptics::Of(world).ClearPlayed();
    handler->OnHapticRequest(3);
    call->DeliverHaptic();
    call->ManualHaptic(HapticTypes::HeavyImpact);
    EXPECT_TRUE(Played().empty());
}

TEST_F(HapticRequests, TheFunctionPickerCallsItsOwnOperationByName) {
    picker->MethodToCall = "MediumHaptic";
    {
        sk::LogCapture log;
        picker->InvokeSelectedMethod();  // offered for designers' trials: found, and plays nothing
        EXPECT_FALSE(log.Contains(sk::LogLevel::Warning, "MediumHaptic"));
    }
    EXPECT_TRUE(Played().empty());

    auto* counting = world.CreateGameObject("Picker")->AddComponent<CountingPicker>();
    struct Case {
        const char* name;
        int counted;
        bool warned;
    };
    // Only an operation without arguments is called; the picker does not call itself.
    for (const Case& c : {Case{"Count", 1, false}, Case{"Take", 0, true}, Case{"InvokeSelectedMethod", 0, true},
                          Case{"NoSuchThing", 0, true}}) {
        SCOPED_TRACE(c.name);
        counting->counted = 0;
        // Count is reset on each pass, while taken is never reset: it must stay 0 through all four
        // cases, as Take may not run at all.
        counting->MethodToCall = c.name;
        sk::LogCapture log;
        counting->InvokeSelectedMethod();
        EXPECT_EQ(counting->counted, c.counted);
        EXPECT_EQ(counting->taken, 0);
        EXPECT_EQ(log.Contains(sk::LogLevel::Warning, std::string("no operation \"") + c.name + "\""), c.warned);
    }
}

}  // namespace
}  // namespace game
