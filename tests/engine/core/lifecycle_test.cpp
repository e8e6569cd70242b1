/*
 * Drives a world frame by frame and compares the hooks its probe components log with the exact
 * sequence expected. Probes append "Name:Hook" lines to one log shared by every world, so a test
 * empties it before the part it wants to judge. TakeLog returns and clears the log without its
 * FixedUpdate lines, which keeps most tests independent of how frame time adds up to fixed steps;
 * tests about fixed steps read HookLog directly. Creation, activation and enabling log at once,
 * while Start and the update hooks need a Step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/reflection.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

using Lifecycle = CoreTest;

// A line that is absent makes this false, so a hook that never ran fails the check instead of
// passing as "not later". With repeated lines the first of each counts.
bool Before(const Lines& log, const std::string& first, const std::string& second) {
    auto a = std::find(log.begin(), log.end(), first);
    auto b = std::find(log.begin(), log.end(), second);
    return a != log.end() && b != log.end() && a < b;
}

TEST_F(Lifecycle, HooksRunInFrameOrderFromCreationToDestruction) {
    HookProbe* a = MakeProbe("A");
    EXPECT_EQ(HookLog(), (Lines{"A:Awake", "A:OnEnable"})) << "woken at AddComponent, not at the next frame";
    HookLog().clear();

    // Start comes before the first FixedUpdate, not just before the first Update, so fixed-step
    // code can rely on what Start set up.
    world.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(HookLog(), (Lines{"A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
    HookLog().clear();

    world.Step(0.01f);  // half a fixed step: none runs
    EXPECT_EQ(HookLog(), (Lines{"A:Update", "A:LateUpdate"}));
    HookLog().clear();
    // Unused time carries over between frames: 0.01 + 0.01 reaches the 0.02 of one fixed step.
    world.Step(0.01f);  // the other half
    EXPECT_EQ(HookLog(), (Lines{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));
    HookLog().clear();

    world.Destroy(a->gameObject());
    EXPECT_TRUE(HookLog().empty()) << "destruction waits for the end of the frame";
    world.Step(0.01f);
    EXPECT_EQ(HookLog(), (Lines{"A:OnDisable", "A:OnDestroy"})) << "a destroyed object gets no more updates";
}

// Fixed steps expected over the whole run of frames, not per frame.
struct FixedCase {
    float dt;
    int frames;
    int fixedSteps;
};

TEST_F(Lifecycle, EachFrameHookRunsOnTheTypesThatOverrideItInCreationOrder) {
    // The mask tells which per-frame hooks a type overrides, itself or through a base:
    // InheritedLateProbe declares none and still gets the bit of LateOnlyProbe. A type with no bit
    // set, such as Transform, needs no per-frame call.
    EXPECT_EQ(FixedOnlyProbe::StaticType().frameHooks, kFixedUpdateHook);
    EXPECT_EQ(InheritedLateProbe::StaticType().frameHooks, kLateUpdateHook);
    EXPECT_EQ(HookProbe::StaticType().frameHooks, kUpdateHook | kLateUpdateHook | kFixedUpdateHook);
    EXPECT_EQ(Transform::StaticType().frameHooks, 0);
    World w;
    w.CreateGameObject("A")->AddComponent<HookProbe>();
    GameObject* b = w.CreateGameObject("B");
    b->AddComponent<FixedOnlyProbe>();
    b->AddComponent<InheritedLateProbe>();
    w.CreateGameObject("C")->AddComponent<HookProbe>();
    // Gets Awake, OnEnable and Start out of the way, so that the frame measured below holds
    // nothing but updates.
    w.RunFrames(2, 0.02f);
    // The search for "Update" also matches FixedUpdate and LateUpdate, so all three kinds of line
    // are kept and other hooks are dropped.
    auto frame = [] {
        Lines out;
        for (const std::string& line : HookLog())
            if (line.find("Update") != std::string::npos) out.push_back(line);
        return out;
    };
    HookLog().clear();
    w.Step(0.02f);
    // Hooks run phase by phase across all objects, not object by object. B is missing from the
    // Update lines because neither of its probes overrides Update.
    EXPECT_EQ(frame(), (Lines{"A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate", "A:Update", "C:Update",
                              "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
    w.Destroy(b);
    // Destruction takes effect at the end of this frame; the frame after it shows that B has left
    // each hook's list and that A and C keep their order.
    w.Step(0.02f);
    HookLog().clear();
    w.Step(0.02f);
    EXPECT_EQ(frame(), (Lines{"A:FixedUpdate", "C:FixedUpdate", "A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate"}));
}

TEST_F(Lifecycle, FixedUpdateRunsFiftyTimesPerSimulatedSecond) {
    // The frame length must not change the rate. A frame of 0.25 s holds twelve and a half fixed
    // steps, so the half has to carry over for four frames to reach 50; three frames of 0.01 s
    // give one step and leave 0.01 s waiting.
    const FixedCase cases[] = {
        {1.0f / 60, 60, 50}, {1.0f / 30, 30, 50}, {1.0f / 50, 50, 50}, {1.0f / 144, 144, 50},
        {0.1f, 10, 50},      {0.25f, 4, 50},      {1.0f / 60, 120, 100}, {0.01f, 3, 1},
    };
    for (const FixedCase& c : cases) {
        World w;
        HookProbe* p = w.CreateGameObject("P")->AddComponent<HookProbe>();
        w.RunFrames(c.frames, c.dt);
        // The probe stores one time per FixedUpdate, so the size of the list is the number of
        // steps run.
        EXPECT_EQ(static_cast<int>(p->fixedTimes.size()), c.fixedSteps) << "dt " << c.dt << " frames " << c.frames;
        // Inside FixedUpdate the clock reads the fixed step's own time.
        for (size_t i = 0; i < p->fixedTimes.size(); ++i)
            ASSERT_NEAR(p->fixedTimes[i], 0.02 * (i + 1), 1e-4) << "dt " << c.dt << " step " << i;
    }
    World w;
    HookProbe* p = w.CreateGameObject("P")->AddComponent<HookProbe>();
    // One second is run as 60 frames, and the 50 fixed steps are spread among them.
    w.RunSeconds(1);
    EXPECT_EQ(p->fixedTimes.size(), 50u);
    EXPECT_EQ(p->updates, 60);
    EXPECT_NEAR(w.clock().time, 1.0, 1e-5);
}

TEST_F(Lifecycle, ComponentOnInactiveObjectWakesOnlyWhenActivated) {
    GameObject* o = Make("O");
    // Must come before AddComponent, which on an active object would run Awake at once.
    o->SetActive(false);
    HookProbe* p = o->AddComponent<HookProbe>();
    world.RunFrames(3);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(p->awoken());

    o->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"O:Awake", "O:OnEnable"}));
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"O:Start", "O:Update", "O:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentUnderInactiveParentWakesWithTheParent) {
    GameObject* parent = Make("Parent");
    parent->SetActive(false);
    // The child's own active flag stays on; the parent alone keeps it asleep, and so activating
    // the parent is enough to wake it.
    MakeProbe("Child", parent);
    world.Step(1.0f / 60);
    EXPECT_TRUE(TakeLog().empty());
    parent->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"Child:Awake", "Child:OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingDoesNotWakeAgain) {
    HookProbe* parent = MakeProbe("P");
    MakeProbe("C", parent->gameObject());
    GameObject* off = Make("Off", parent->gameObject());
    // Switched off by its own flag, so switching the parent off and on again must not wake its
    // probe.
    off->SetActive(false);
    off->AddComponent<HookProbe>();
    // Uses up the first Start of P and C, so a Start logged later would be a second one.
    world.Step(1.0f / 60);
    TakeLog();

    parent->gameObject()->SetActive(false);
    EXPECT_EQ(TakeLog(), (Lines{"P:OnDisable", "C:OnDisable"}));
    EXPECT_FALSE(world.Find("C"));
    world.RunFrames(2);
    EXPECT_TRUE(TakeLog().empty()) << "nothing of an inactive hierarchy updates";

    parent->gameObject()->SetActive(true);
    EXPECT_EQ(TakeLog(), (Lines{"P:OnEnable", "C:OnEnable"})) << "no second Awake; Off stays asleep";
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"})) << "no second Start";
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdatesAndDelaysItsStart) {
    HookProbe* a = MakeProbe("A");
    // OnEnable has already run inside MakeProbe, so OnDisable answers it even though Start never
    // ran.
    a->setEnabled(false);  // before its first frame
    EXPECT_EQ(TakeLog(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable"}));
    world.RunFrames(2);
    EXPECT_TRUE(TakeLog().empty()) << "no Start while disabled";
    EXPECT_FALSE(a->started());

    a->setEnabled(true);
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
    // Off and on between two frames logs both hooks at once, but Start has already run and is not
    // repeated.
    a->setEnabled(false);
    a->setEnabled(true);
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    HookProbe* spawner = MakeProbe("S");
    HookProbe* spawned = nullptr;
    // The guard makes one object only; without it each later frame would add another and the logs
    // would grow.
    spawner->onUpdate = [&](HookProbe& self) {
        if (!spawned) spawned = MakeProbe("N");
    };
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"S:Awake", "S:OnEnable", "S:Start", "S:Update", "N:Awake", "N:OnEnable",
                                "S:LateUpdate"}))
        << "woken at once, neither updated nor late-updated in the frame it was made";
    world.Step(1.0f / 60);
    // The new object's Start comes ahead of the older object's Update, because waiting Starts run
    // before the frame's updates.
    EXPECT_EQ(TakeLog(), (Lines{"N:Start", "S:Update", "N:Update", "S:LateUpdate", "N:LateUpdate"}));
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->updates, 1);
}

TEST_F(Lifecycle, ObjectCreatedDuringAnotherObjectsAwakeWakesAndStartsWithIt) {
    // The hook must be in place before Awake runs, so the probe goes on an inactive object first.
    GameObject* a = Make("A");
    a->SetActive(false);
    a->AddComponent<HookProbe>()->onAwake = [&](HookProbe&) { MakeProbe("B"); };
    a->SetActive(true);
    // B wakes completely inside A's Awake, before A gets its own OnEnable.
    EXPECT_EQ(TakeLog(), (Lines{"A:Awake", "B:Awake", "B:OnEnable", "A:OnEnable"}));
    world.Step(1.0f / 60);
    // The order of the two Starts is left open, so pairs are compared here instead of the whole
    // log; the counts below rule out a repeated hook.
    Lines log = TakeLog();
    EXPECT_TRUE(Before(log, "A:Start", "A:Update")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Before(log, "B:Start", "B:Update")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Before(log, "A:Start", "B:Update")) << "all Starts come before the frame's Updates";
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:Start"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:Update"), 1);
}

TEST_F(Lifecycle, ObjectCreatedDuringStartStartsAndUpdatesInTheSameFrame) {
    HookProbe* a = MakeProbe("A");
    a->onStart = [&](HookProbe&) { MakeProbe("B"); };
    TakeLog();
    world.Step(1.0f / 60);
    // Objects made during the Start phase still join it, unlike those made during Update, which
    // wait for the next frame.
    EXPECT_EQ(TakeLog(), (Lines{"A:Start", "B:Awake", "B:OnEnable", "B:Start", "A:Update", "B:Update",
                                "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    HookProbe* a = MakeProbe("A");
    GameObject* off = Make("Off");
    off->SetActive(false);
    TakeLog();
    // Whether an object is active depends on its whole chain of parents, so moving it can disable
    // or enable its components without SetActive being called.
    a->transform()->SetParent(off->transform());
    EXPECT_EQ(TakeLog(), (Lines{"A:OnDisable"}));
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(TakeLog(), (Lines{"A:OnEnable"}));
}

}  // namespace
}  // namespace sk::coretest
