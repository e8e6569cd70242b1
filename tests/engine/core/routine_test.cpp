/*
 * Checks when coroutines started on components resume and what ends them. StartRoutine runs a body
 * at once up to its first wait; after that, stepping the world resumes it when the wait is over.
 * The coroutines report through pointers into the test's locals, so those locals have to outlive
 * the routines that write to them. Most tests step a chosen number of frames, compare the
 * counters, then check routineCount to see that ended routines were dropped as well as silent. The
 * later tests end a routine from inside its own body or condition, or through the component whose
 * member function it is.
 */
#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

using Routines = CoreTest;

struct Resumed {
    uint64_t frames = 0;  // frames stepped when it resumed, counting the current one
    // Negative means not resumed yet; the tests loop on this and compare against it.
    double time = -1;
};

Routine WaitSeconds(float seconds, Resumed* out) {
    co_await Seconds(seconds);
    *out = {Time::frameCount() + 1, Time::time()};
}

Routine WaitFrame(Resumed* out) {
    co_await NextFrame();
    *out = {Time::frameCount() + 1, Time::time()};
}

// Has no end of its own, so the counter shows exactly how many frames the routine was alive for.
// Starting it adds nothing, because the first wait comes before the first increment.
Routine CountFrames(int* counter) {
    for (;;) {
        co_await NextFrame();
        ++*counter;
    }
}

// The line is taken by value because a coroutine copies its parameters into its frame. A reference
// to the caller's temporary string would dangle after the first wait.
Routine LogEachFrame(std::string line) {
    for (;;) {
        co_await NextFrame();
        HookLog().push_back(line);
    }
}

struct SecondsCase {
    float dt;
    float seconds;
    uint64_t frame;  // the first frame whose game time is at or after `seconds`
};

// The expected frame is the wait divided by the step, rounded up, and at least 1. With dt 0.2 and
// a wait of 1.5, frame 7 is at 1.4 and frame 8 at 1.6, so it resumes in frame 8. A wait of 0 still
// takes until the first frame.
TEST_F(Routines, SecondsResumeAtTheFirstFrameAtOrAfterTheirGameTime) {
    const SecondsCase cases[] = {
        {0.25f, 1.5f, 6}, {0.2f, 1.5f, 8},          {0.3f, 1.5f, 5}, {1.0f / 60, 1.5f, 90},
        {0.1f, 0.05f, 1}, {1.0f / 60, 0.0f, 1}, {0.25f, 0.26f, 2},
    };
    for (const SecondsCase& c : cases) {
        World w;
        GameObject* o = w.CreateGameObject("O");
        HookProbe* p = o->AddComponent<HookProbe>();
        Resumed r;
        p->StartRoutine(WaitSeconds(c.seconds, &r));
        // Stops as soon as the routine has reported. The three spare frames let a late resume show
        // up as a wrong frame number, while a routine that never resumes cannot hang the test.
        for (uint64_t f = 0; f < c.frame + 3 && r.time < 0; ++f) w.Step(c.dt);
        EXPECT_EQ(r.frames, c.frame) << "dt " << c.dt << " wait " << c.seconds;
        EXPECT_GE(r.time, c.seconds - 1e-6) << "dt " << c.dt << " wait " << c.seconds;
        // Checks that the frame before was still too early. Frame 1 is left out because the time
        // before it is 0, which is not less than a wait of 0.
        if (c.frame > 1) {
            EXPECT_LT(r.time - c.dt, c.seconds) << "dt " << c.dt << " wait " << c.seconds;
        }
    }
}

TEST_F(Routines, SecondsFollowGameTimeNotRealTime) {
    HookProbe* p = MakeProbe("P");
    world.clock().timeScale = 0.5f;
    Resumed r;
    p->StartRoutine(WaitSeconds(1.0f, &r));
    world.RunFrames(7, 0.25f);
    EXPECT_LT(r.time, 0) << "1.75 s of real time is 0.875 s of game time";
    // The eighth frame brings game time to 8 * 0.25 * 0.5 = 1. These steps are exact in binary,
    // which is why the time can be compared without a tolerance.
    world.Step(0.25f);
    EXPECT_EQ(r.frames, 8u);
    EXPECT_DOUBLE_EQ(r.time, 1.0);
}

TEST_F(Routines, NextFrameResumesInTheFollowingFrameAfterUpdateAndBeforeLateUpdate) {
    // Started between frames: the next frame is the next one stepped.
    HookProbe* p = MakeProbe("P");
    Resumed between;
    p->StartRoutine(WaitFrame(&between));
    world.Step(0.01f);
    EXPECT_EQ(between.frames, 1u);

    // Started inside a frame: not that frame, the one after.
    Resumed inside;
    // The probe has updated once by now, so this starts the wait during frame 2. It must sleep
    // through the rest of that frame and resume in frame 3.
    p->onUpdate = [&](HookProbe& self) {
        if (self.updates == 2) self.StartRoutine(WaitFrame(&inside));
    };
    world.Step(0.01f);
    EXPECT_LT(inside.time, 0);
    world.Step(0.01f);
    EXPECT_EQ(inside.frames, 3u);

    // Drops the lines logged so far, so that the comparison below sees only the two frames that
    // follow.
    TakeLog();
    p->onUpdate = nullptr;
    p->StartRoutine(LogEachFrame("P:routine"));
    world.RunFrames(2, 0.01f);
    EXPECT_EQ(TakeLog(), (Lines{"P:Update", "P:routine", "P:LateUpdate", "P:Update", "P:routine", "P:LateUpdate"}));
}

Routine WaitFlag(const bool* flag, int* stage) {
    *stage = 1;
    co_await WaitUntil([flag] { return *flag; });
    *stage = 2;
}

// The stage tells where the body stands: 1 is waiting, 2 is past the wait. Setting the flag
// resumes nothing by itself, since the condition is asked again only when the world steps. A
// condition that already holds does not suspend at all, so the second routine reaches stage 2
// inside StartRoutine.
TEST_F(Routines, WaitUntilChecksOnceAFrameAndPassesAtOnceWhenAlreadyTrue) {
    HookProbe* p = MakeProbe("P");
    bool flag = false;
    int stage = 0;
    p->StartRoutine(WaitFlag(&flag, &stage));
    EXPECT_EQ(stage, 1) << "runs up to its first wait when started";
    world.RunFrames(5);
    EXPECT_EQ(stage, 1);
    flag = true;
    EXPECT_EQ(stage, 1);
    world.Step(1.0f / 60);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(world.routineCount(), 0u) << "a finished routine is dropped";

    int already = 0;
    p->StartRoutine(WaitFlag(&flag, &already));
    EXPECT_EQ(already, 2);
}

TEST_F(Routines, StopAllRoutinesAndStopRoutine) {
    HookProbe* p = MakeProbe("P");
    HookProbe* other = MakeProbe("Other");
    int a = 0, b = 0, c = 0;
    p->StartRoutine(CountFrames(&a));
    RoutineId idB = p->StartRoutine(CountFrames(&b));
    other->StartRoutine(CountFrames(&c));
    world.Step(0.01f);
    EXPECT_EQ(a + b + c, 3);

    // Each counter is at 1 here. Stopping by id must leave the first routine of the same component
    // running, so the next frame makes a 2 and leaves b at 1.
    p->StopRoutine(idB);
    world.Step(0.01f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    p->StopAllRoutines();
    world.RunFrames(3, 0.01f);
    EXPECT_EQ(a, 2);
    // Two frames before StopAllRoutines and three after it.
    EXPECT_EQ(c, 5) << "another component's routines keep running";
    EXPECT_EQ(world.routineCount(), 1u);
}

enum class Action { DisableComponent, DeactivateObject, DeactivateParent, DestroyObject, DestroyComponent,
                    DestroyParent };

// Each case lets a routine run one frame, applies one action, then steps three frames: the count
// reaches 4 if the routine lives on and stays at 1 if it ended. Reactivating and enabling whatever
// still exists, then stepping two more frames, gives 6 or still 1. A routine that had only been
// paused would start counting again there.
TEST_F(Routines, EndWhenTheirObjectIsDeactivatedOrDestroyedButNotWhenOnlyDisabled) {
    struct Case {
        Action action;
        const char* name;
        bool keepsRunning;
    };
    const Case cases[] = {
        {Action::DisableComponent, "disable component", true},
        {Action::DeactivateObject, "deactivate object", false},
        {Action::DeactivateParent, "deactivate parent", false},
        {Action::DestroyObject, "destroy object", false},
        {Action::DestroyComponent, "destroy component", false},
        {Action::DestroyParent, "destroy parent", false},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* parent = w.CreateGameObject("Parent");
        GameObject* o = w.CreateGameObject("O", parent->transform());
        HookProbe* p = o->AddComponent<HookProbe>();
        // The raw pointers may dangle after the action. The Refs test false once their object is
        // destroyed, so the reactivation below touches only what is left.
        Ref<GameObject> oRef = o, parentRef = parent;
        Ref<HookProbe> pRef = p;
        int count = 0;
        p->StartRoutine(CountFrames(&count));
        w.Step(0.01f);
        ASSERT_EQ(count, 1);
        switch (c.action) {
            case Action::DisableComponent: p->setEnabled(false); break;
            case Action::DeactivateObject: o->SetActive(false); break;
            case Action::DeactivateParent: parent->SetActive(false); break;
            case Action::DestroyObject: w.Destroy(o); break;
            case Action::DestroyComponent: w.Destroy(p); break;
            case Action::DestroyParent: w.Destroy(parent); break;
        }
        w.RunFrames(3, 0.01f);
        EXPECT_EQ(count, c.keepsRunning ? 4 : 1) << c.name;
        // Coming back does not bring a stopped routine back.
        if (oRef) oRef->SetActive(true);
        if (parentRef) parentRef->SetActive(true);
        if (pRef) pRef->setEnabled(true);
        w.RunFrames(2, 0.01f);
        EXPECT_EQ(count, c.keepsRunning ? 6 : 1) << c.name;
        EXPECT_EQ(w.routineCount(), c.keepsRunning ? 1u : 0u) << c.name;
    }
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    HookProbe* p = MakeProbe("P");
    p->gameObject()->SetActive(false);
    int count = 0;
    // An id of 0 means the routine was not started. Activating the object later does not start it
    // after the fact.
    EXPECT_EQ(p->StartRoutine(CountFrames(&count)), 0u);
    p->gameObject()->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(world.routineCount(), 0u);
}

// Stops its own routine while its body is still running. Control returns here from
// StopAllRoutines, so the coroutine frame must last until the next co_await, which is then never
// resumed. With framesFirst 0 this happens inside StartRoutine, before the caller has its id.
Routine StopSelfAfter(HookProbe* owner, int framesFirst, int* resumes) {
    for (int i = 0; i < framesFirst; ++i) {
        co_await NextFrame();
        ++*resumes;
    }
    owner->StopAllRoutines();
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

Routine DeactivateOwnerAfter(HookProbe* owner, int framesFirst, int* resumes) {
    for (int i = 0; i < framesFirst; ++i) {
        co_await NextFrame();
        ++*resumes;
    }
    owner->gameObject()->SetActive(false);
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

// Same shape as the two above, but the owner itself goes. The body does not touch owner after
// asking for the destruction, only the counter that belongs to the test.
Routine DestroyOwnerAfter(HookProbe* owner, int framesFirst, int* resumes) {
    for (int i = 0; i < framesFirst; ++i) {
        co_await NextFrame();
        ++*resumes;
    }
    owner->world().Destroy(owner->gameObject());
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

TEST_F(Routines, RoutineThatStopsItselfOrEndsItsOwner) {
    using Factory = Routine (*)(HookProbe*, int, int*);
    struct Case {
        const char* name;
        Factory make;
        int framesFirst;
    };
    const Case cases[] = {
        {"stop itself when started", StopSelfAfter, 0},
        {"stop itself later", StopSelfAfter, 2},
        {"deactivate owner when started", DeactivateOwnerAfter, 0},
        {"deactivate owner later", DeactivateOwnerAfter, 2},
        {"destroy owner when started", DestroyOwnerAfter, 0},
        {"destroy owner later", DestroyOwnerAfter, 2},
    };
    for (const Case& c : cases) {
        World w;
        HookProbe* p = w.CreateGameObject("P")->AddComponent<HookProbe>();
        int resumes = 0;
        p->StartRoutine(c.make(p, c.framesFirst, &resumes));
        // Four frames more than the routine should see, so a resume after the end would raise the
        // count above framesFirst.
        w.RunFrames(c.framesFirst + 4, 0.01f);
        EXPECT_EQ(resumes, c.framesFirst) << c.name;
        EXPECT_EQ(w.routineCount(), 0u) << c.name;
    }
}

Routine StartAnother(HookProbe* owner, int* stage) {
    co_await NextFrame();
    // The pointer is passed as a parameter, not captured. Captures live in the closure, a
    // temporary that is gone when this statement ends, while parameters are copied into the
    // coroutine frame and survive the wait.
    owner->StartRoutine([](int* s) -> Routine {
        *s = 1;
        co_await NextFrame();
        *s = 2;
    }(stage));
}

TEST_F(Routines, RoutineStartedByARoutineRunsToItsFirstWaitAndResumesNextFrame) {
    HookProbe* p = MakeProbe("P");
    int stage = 0;
    p->StartRoutine(StartAnother(p, &stage));
    world.Step(0.01f);
    EXPECT_EQ(stage, 1);
    world.Step(0.01f);
    EXPECT_EQ(stage, 2);
}

// Leaves two marks in its slot: the frame in which it resumed, then 1000 on top once the 0.1 s
// wait is over. A slot of 1003 means resumed in frame 3 and finished; a plain 3 means it was ended
// during the second wait.
Routine Staggered(int frames, std::vector<uint64_t>* resumedAt, size_t slot) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    (*resumedAt)[slot] = Time::frameCount() + 1;
    co_await Seconds(0.1f);
    (*resumedAt)[slot] += 1000;
}

TEST_F(Routines, ManyRoutinesOnManyOwnersEachResumeOnTime) {
    constexpr int kOwners = 20, kPerOwner = 100;
    std::vector<HookProbe*> owners;
    for (int i = 0; i < kOwners; ++i) owners.push_back(MakeProbe("P" + std::to_string(i)));
    std::vector<uint64_t> resumedAt(kOwners * kPerOwner, 0);
    for (int o = 0; o < kOwners; ++o)
        for (int r = 0; r < kPerOwner; ++r) {
            const size_t slot = o * kPerOwner + r;
            // Spreads the first resume over frames 1 to 5, so that when half the owners go after
            // three frames, their routines are finished, in the second wait or still in the first.
            owners[o]->StartRoutine(Staggered(1 + r % 5, &resumedAt, slot));
        }
    EXPECT_EQ(world.routineCount(), size_t(kOwners * kPerOwner));
    world.RunFrames(3, 0.05f);
    // Half the owners are destroyed in frame 4: their routines resume no more from then on.
    for (int o = 0; o < kOwners; o += 2) world.Destroy(owners[o]->gameObject());
    world.RunFrames(10, 0.05f);
    for (int o = 0; o < kOwners; ++o)
        for (int r = 0; r < kPerOwner; ++r) {
            const uint64_t frames = 1 + r % 5;
            const uint64_t got = resumedAt[o * kPerOwner + r];
            // The 0.1 s wait of an early one ends two frames after it resumed.
            const bool finished = o % 2 == 1 || frames + 2 <= 3;
            // On a destroyed owner, a routine due in frame 4 or 5 leaves 0. One due in frame 1 has
            // finished in frame 3 and shows 1001, while those due in 2 and 3 show just 2 and 3. On
            // the other owners the slots end at 1001 to 1005.
            if (o % 2 == 0 && frames > 3) EXPECT_EQ(got, 0u) << o << "/" << r;
            else EXPECT_EQ(got, frames + (finished ? 1000 : 0)) << o << "/" << r;
        }
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine WaitForChecks(GameObject* owner, int* checks) {
    // Asked once at the start and once in the first frame, where it deactivates its owner. The
    // captured pointer is read again after that, so the condition has to stay alive until it
    // returns even though its routine has ended.
    co_await WaitUntil([owner, checks] {
        if (++*checks == 2) owner->SetActive(false);  // ends this very routine while it is asked
        return *checks > 2;
    });
}

TEST_F(Routines, AConditionMayEndItsOwnRoutine) {
    HookProbe* p = MakeProbe("P");
    int checks = 0;
    p->StartRoutine(WaitForChecks(p->gameObject(), &checks));
    world.RunFrames(4, 0.02f);
    EXPECT_EQ(checks, 2) << "asked until it ended itself, then never again";
    EXPECT_EQ(world.routineCount(), 0u);
}

// Counts frames in a member coroutine: the count lives in the component itself.
class FrameCounter : public Component {
    SK_OBJECT(FrameCounter, Component)
public:
    // A member coroutine keeps only the this pointer, not a copy of the component. Each resume
    // writes through it, so the routine must not outlive this object, whichever component it was
    // started on.
    Routine Count() {
        for (;;) {
            co_await NextFrame();
            ++frames;
        }
    }
    // Being const, it reaches the component through a const this; that is why frames is mutable.
    Routine CountAfter(float seconds) const {
        co_await Seconds(seconds);
        ++frames;
    }
    mutable int frames = 0;
};
SK_REFLECT(FrameCounter) {}

TEST_F(Routines, AMemberRoutineEndsWithItsComponentWhereverItWasStarted) {
    struct Case {
        const char* name;
        bool destroyObject;  // else only the component
        bool constMember;
    } cases[] = {{"object destroyed", true, false}, {"component destroyed", false, false}, {"const member", true, true}};
    for (const Case& c : cases) {
        World w;
        auto* starter = w.CreateGameObject("Starter")->AddComponent<HookProbe>();
        auto* counter = w.CreateGameObject("Counter")->AddComponent<FrameCounter>();
        // Two components are involved: the starter the routine is started on and the counter whose
        // member it runs. Only the counter is destroyed below, and that alone must end the
        // routine.
        starter->StartRoutine(c.constMember ? counter->CountAfter(0.5f) : counter->Count());
        w.RunFrames(3, 0.02f);
        // The const member waits 0.5 s and only 0.06 s have passed. The 40 frames further down add
        // 0.8 s, enough for its wait to run out if it were still alive.
        EXPECT_EQ(counter->frames, c.constMember ? 0 : 3) << c.name;
        EXPECT_EQ(w.routineCount(), 1u) << c.name;
        if (c.destroyObject) w.Destroy(counter->gameObject());
        else w.Destroy(counter);
        w.RunFrames(40, 0.02f);  // a resume now would write into freed memory
        EXPECT_EQ(w.routineCount(), 0u) << c.name;
        EXPECT_NE(starter->gameObject()->transform(), nullptr);
    }
}

// The reverse of the test above: the component that owns the member function survives and the one
// it was started on goes. The count stays at the 2 frames stepped before that.
TEST_F(Routines, AMemberRoutineStillEndsWithTheComponentItWasStartedOn) {
    auto* starter = MakeProbe("Starter");
    auto* counter = world.CreateGameObject("Counter")->AddComponent<FrameCounter>();
    starter->StartRoutine(counter->Count());
    world.RunFrames(2, 0.02f);
    world.Destroy(starter->gameObject());
    world.RunFrames(2, 0.02f);
    EXPECT_EQ(counter->frames, 2);
    EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
}  // namespace sk::coretest
