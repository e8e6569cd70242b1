// The recorder on a real duel: what it keeps, what it leaves out, and what it costs per step.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/transform.h"
#include "tests/support/allocations/allocation_count.h"
#include "tests/game/replay/replay_fixture.h"

namespace game::testing {
namespace {

TEST_F(ReplayDuel, HeadlessRecordsNothingUnlessForced) {
    AddRecorder(false);
    Stage();
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(recorder->tape().empty());
}

TEST_F(ReplayDuel, KeepsTheFightersBodiesGunsAndBulletsOfTheWindowAndNotTheArena) {
    AddRecorder(true);
    Stage("guns/AssaultRifle", "guns/Pistol", 14);  // far enough apart for a bullet to fly a few steps
    ASSERT_TRUE(recorder->recording());
    const ReplayTape& tape = recorder->tape();
    // Every recorded object is one a rigid body carries: the fighters' limbs and their guns.
    std::set<sk::Transform*> recorded;
    for (const TapeEntry& e : tape.At(tape.newestStep())) recorded.insert(tape.track(e.track).source.get());
    auto heldGun = [](sk::GameObject* f) { return f->GetComponentInChildren<WeaponAttachHandler>()->heldWeapon(); };
    for (sk::GameObject* f : {player, opponent}) {
        EXPECT_TRUE(recorded.count(Body(f, "Pelvis")->transform())) << f->name();
        EXPECT_TRUE(recorded.count(Body(f, "Pelvis/Chest/Head")->transform())) << f->name();
        ASSERT_NE(heldGun(f), nullptr);
        bool gunKept = false;  // the gun, or its model on its own once it moved within the gun
        for (sk::Transform* t : recorded) gunKept |= t->IsChildOf(heldGun(f)->transform());
        EXPECT_TRUE(gunKept) << f->name();
    }
    // Of the arena, only the guns lying in it.
    for (sk::Transform* t : recorded)
        if (t->root()->name() == "Arena01") {
            EXPECT_NE(t->gameObject()->GetComponentInParent<BulletShootHandler>(), nullptr) << t->name();
        }
    // A shot's bullet is kept while it flies, and the window holds just secondsKept.
    player->GetComponent<TestShooterInput>()->Fire();
    world.RunFrames(3);
    bool bulletKept = false;
    for (uint64_t step = tape.oldestStep(); step <= tape.newestStep(); ++step)
        for (const TapeEntry& e : tape.At(step))
            if (const sk::Transform* t = tape.track(e.track).source.get())
                bulletKept |= t->gameObject()->GetComponent<BulletInitializer>() != nullptr;
    EXPECT_TRUE(bulletKept);
    bool shotLogged = false;
    tape.ForEachEvent([&](const ReplayEvent& e) { shotLogged |= e.kind == ReplayEventKind::Shot; });
    EXPECT_TRUE(shotLogged);
    world.RunSeconds(settings->secondsKept + 1);
    EXPECT_EQ(tape.newestStep() - tape.oldestStep() + 1, static_cast<uint64_t>(tape.stepsKept()));
    EXPECT_EQ(tape.stepsKept(), settings->StepsKept(world.clock().fixedDeltaTime));
}

TEST_F(ReplayDuel, TheKnockOutIsLoggedWithTargetAndShooter) {
    AddRecorder(true);
    Stage();
    KnockOutOpponent();
    ASSERT_TRUE(Health(opponent)->Dead());
    const auto k = recorder->lastKnockOut();
    ASSERT_TRUE(k.has_value());
    const ReplayTape& tape = recorder->tape();
    EXPECT_EQ(tape.track(static_cast<uint16_t>(k->target)).source.get(), Target(opponent)->GetMyBodyTarget());
    ASSERT_GE(k->shooter, 0);
    EXPECT_EQ(tape.track(static_cast<uint16_t>(k->shooter)).source.get(), Target(player)->GetMyBodyTarget());
    int hits = 0;
    tape.ForEachEvent([&](const ReplayEvent& e) { hits += e.kind == ReplayEventKind::Hit && e.track == k->target; });
    EXPECT_GT(hits, 0);
}

TEST_F(ReplayDuel, AfterTheFirstSecondAStepAllocatesNothing) {
    AddRecorder(true);
    Stage("guns/SMG", "guns/SMG");
    for (sk::GameObject* f : {player, opponent}) f->GetComponent<TestShooterInput>()->autoFire = true;
    world.RunSeconds(settings->secondsKept + 1);  // the window has filled once, bullets have flown
    for (int i = 0; i < 150; ++i) {
        world.RunFrames(1);
        sk::measure::AllocationCounter counter;
        recorder->RecordStep();
        EXPECT_EQ(counter.count(), 0u) << "step " << i;
        if (counter.count() != 0) break;
    }
    EXPECT_EQ(recorder->tape().growths(), 0);
}

}  // namespace
}  // namespace game::testing
