/*
 * Pins down when destroyed objects and components go and what the rest of the game can see in
 * between. Destroy records a request; lookups skip the target at once, while handles stay usable
 * until the Step that carries the request out. That Step runs the closing hooks, empties the
 * handles and takes the children along. Probes write their hooks to a log, and a test empties it
 * with TakeLog before the part it wants to compare.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

using Destroying = CoreTest;

TEST_F(Destroying, ObjectLivesUntilTheEndOfTheFrameThenItsHandlesReadEmpty) {
    HookProbe* killer = MakeProbe("Killer");
    HookProbe* victim = MakeProbe("Victim");
    Ref<GameObject> victimObject = victim->gameObject();
    Ref<HookProbe> victimProbe = victim;
    Ref<Transform> victimTransform = victim->transform();
    bool seenInLateUpdate = false;
    // The request is made in Update, so the LateUpdate hook below looks at the handles in the same
    // frame, between the request and its effect.
    killer->onUpdate = [&](HookProbe& self) { self.world().Destroy(victimObject.get()); };
    killer->onLateUpdate = [&](HookProbe&) { seenInLateUpdate = victimObject && victimProbe && victimTransform; };
    world.Step(1.0f / 60);

    EXPECT_TRUE(seenInLateUpdate) << "handles stay valid until the end of the frame";
    EXPECT_FALSE(victimObject);
    EXPECT_FALSE(victimProbe);
    EXPECT_FALSE(victimTransform);
    EXPECT_TRUE(victimObject.wasDestroyed());
    EXPECT_EQ(victimObject.get(), nullptr);
    EXPECT_TRUE(victimProbe == nullptr);
    // Just the killer is left.
    EXPECT_EQ(world.objectCount(), 1u);
    Lines log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Victim:LateUpdate"), 0) << "no LateUpdate once destroy was asked";
    EXPECT_EQ(std::count(log.begin(), log.end(), "Victim:OnDestroy"), 1);

    world.Destroy(nullptr);
    world.Destroy(victimObject.get());  // already gone: nothing happens
    world.Step(1.0f / 60);
}

TEST_F(Destroying, DelayIsGameTime) {
    struct Case {
        float delay;
        int framesAlive;  // at 0.25 s per frame: frames after which it still exists
    };
    // The object goes in the first frame whose game time reaches the delay. With 0.3 it survives
    // 0.25 and goes at 0.5; with 0.25 it goes in the first frame. Steps of 0.25 add up exactly in
    // binary, so the equal case is not blurred by rounding.
    const Case cases[] = {{1.0f, 3}, {0.3f, 1}, {0.25f, 0}, {0.01f, 0}};
    for (const Case& c : cases) {
        World w;
        Ref<GameObject> o = w.CreateGameObject("O");
        w.Destroy(o.get(), c.delay);
        w.RunFrames(c.framesAlive, 0.25f);
        EXPECT_TRUE(o) << "delay " << c.delay;
        w.Step(0.25f);
        EXPECT_FALSE(o) << "delay " << c.delay;
    }
    // Asking twice keeps the earlier time.
    World w;
    Ref<GameObject> o = w.CreateGameObject("O");
    w.Destroy(o.get(), 2.0f);
    w.Destroy(o.get(), 0.5f);
    // Two frames reach 0.5, the earlier of the two requests; the one for 2.0 must not have
    // replaced it.
    w.RunFrames(2, 0.25f);
    EXPECT_FALSE(o);
}

TEST_F(Destroying, ChildrenGoWithTheirParentAndSiblingsStay) {
    HookProbe* root = MakeProbe("Root");
    HookProbe* child = MakeProbe("Child", root->gameObject());
    HookProbe* grandchild = MakeProbe("Grandchild", child->gameObject());
    HookProbe* sibling = MakeProbe("Sibling", root->gameObject());
    Ref<HookProbe> g = grandchild;
    Ref<GameObject> c = child->gameObject();
    world.Step(1.0f / 60);
    TakeLog();

    world.Destroy(child->gameObject());
    EXPECT_FALSE(world.Find("Grandchild")) << "a child of a destroyed object is gone for lookups at once";
    world.Step(1.0f / 60);
    EXPECT_FALSE(c);
    EXPECT_FALSE(g);
    // An assertion that stops the test, because GetChild(0) below needs a child to be there.
    ASSERT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), sibling->transform());
    Lines log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "Grandchild:OnDestroy"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Sibling:Update"), log.end());

    Ref<HookProbe> s = sibling;
    world.Destroy(root->gameObject());
    world.Step(1.0f / 60);
    EXPECT_FALSE(s);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Destroying, SingleComponentGoesAndItsObjectStays) {
    HookProbe* probe = MakeProbe("O");
    TestCrate* crate = probe->gameObject()->AddComponent<TestCrate>();
    Ref<HookProbe> ref = probe;
    world.Step(1.0f / 60);
    TakeLog();

    // Passing a component instead of its object limits the destruction to that component. Its
    // handle stays set until Step even though GetComponent already skips it.
    world.Destroy(probe);
    EXPECT_EQ(crate->GetComponent<HookProbe>(), nullptr) << "lookups skip a component that is being destroyed";
    EXPECT_TRUE(ref);
    world.Step(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(TakeLog(), (Lines{"O:OnDisable", "O:OnDestroy"}));
    EXPECT_TRUE(crate->alive());
    EXPECT_EQ(crate->gameObject()->components().size(), 2u);  // Transform and the crate

    // The request is ignored, so the transform is still alive after a full frame.
    world.Destroy(crate->transform());  // a transform goes only with its object
    world.Step(1.0f / 60);
    EXPECT_TRUE(crate->transform()->alive());
}

TEST_F(Destroying, DestroyInsideOnDestroy) {
    HookProbe* parent = MakeProbe("Parent");
    HookProbe* a = MakeProbe("A", parent->gameObject());
    HookProbe* b = MakeProbe("B");
    Ref<GameObject> pr = parent->gameObject(), br = b->gameObject();
    // Runs while the world is already destroying things, and asks for an unrelated object, for A's
    // own parent and for A again. The single Step below has to finish them all, with one OnDestroy
    // apiece although A is reached by more than one route.
    a->onDestroy = [&](HookProbe& self) {
        self.world().Destroy(br.get());
        self.world().Destroy(pr.get());
        self.world().Destroy(self.gameObject());  // already on its way
    };
    world.Destroy(a->gameObject());
    world.Step(1.0f / 60);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(br);
    EXPECT_EQ(world.objectCount(), 0u);
    Lines log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Parent:OnDestroy"), 1);
}

TEST_F(Destroying, ObjectDestroyedInItsAwakeNeverEnablesOrStarts) {
    GameObject* o = Make("O");
    // Switched off while the probe is added, so that the onAwake hook is in place before
    // SetActive(true) causes Awake. The probe is never enabled, which is why the log has no
    // OnDisable either.
    o->SetActive(false);
    o->AddComponent<HookProbe>()->onAwake = [](HookProbe& self) { self.world().Destroy(self.gameObject()); };
    o->SetActive(true);
    world.Step(1.0f / 60);
    EXPECT_EQ(TakeLog(), (Lines{"O:Awake", "O:OnDestroy"}));
}

// OnDestroy is paired with Awake: a component that was inactive for its whole life gets neither,
// so the log stays empty.
TEST_F(Destroying, NeverAwokenComponentGetsNoOnDestroy) {
    GameObject* o = Make("O");
    o->SetActive(false);
    o->AddComponent<HookProbe>();
    world.Destroy(o);
    world.Step(1.0f / 60);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Destroying, HandleToAContractInterfaceReadsEmpty) {
    TestCrate* crate = Make("Crate")->AddComponent<TestCrate>();
    // The handle is made from an interface pointer, not from the component type, and must still
    // notice when the object behind it is destroyed.
    Ref<IDamageable> target = static_cast<IDamageable*>(crate);
    ASSERT_TRUE(target);
    target->Damage(3);
    EXPECT_EQ(crate->health, 7);
    world.Destroy(crate->gameObject());
    world.Step(1.0f / 60);
    EXPECT_FALSE(target);
    EXPECT_TRUE(target.wasDestroyed());
}

TEST_F(Destroying, WorldTeardownWithPendingDestroysAndRoutinesIsClean) {
    auto w = std::make_unique<World>();
    GameObject* o = w->CreateGameObject("O");
    HookProbe* p = o->AddComponent<HookProbe>();
    // The probe is passed as a parameter, not captured. A coroutine keeps copies of its parameters
    // in its own frame, while captures live in the lambda, a temporary that is gone before the
    // routine resumes.
    p->StartRoutine([](HookProbe* self) -> Routine {
        for (;;) co_await Seconds(1);
    }(p));
    w->Destroy(o, 5);
    w->Step(0.1f);
    // Just 0.1 s has passed, so both the 5 s destroy and the endless routine are outstanding when
    // their world goes.
    w.reset();
    // Makes the fixture's world the current one again now that the second world is gone.
    world.MakeCurrent();
}

TEST_F(Destroying, ChildrenGivenOrTakenInOnDestroyGoWithTheDyingObject) {
    HookProbe* dying = MakeProbe("Dying");
    GameObject* keeper = Make("Keeper");
    GameObject* gun = Make("Gun", dying->gameObject());
    Ref<GameObject> effect;
    // Changes the hierarchy from inside the destruction of its root. The new child must be taken
    // into the same Step, and the attempt to move the gun out must leave keeper without children.
    dying->onDestroy = [&](HookProbe& self) {
        effect = self.world().CreateGameObject("Effect", self.transform());  // a death effect under it
        effect->AddComponent<HookProbe>();
        gun->transform()->SetParent(keeper->transform());  // refused: the gun dies with its holder
    };
    world.Step(0.02f);
    TakeLog();
    world.Destroy(dying->gameObject());
    world.Step(0.02f);
    EXPECT_FALSE(effect) << "a child made while its parent dies dies too";
    EXPECT_TRUE(keeper->transform()->children().empty());
    const Lines log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "Effect:OnDestroy"), log.end()) << "and gets its own hooks";
}

}  // namespace
}  // namespace sk::coretest
