// Target choice from a real trigger volume: nearest live fighter, never itself, ties to the
// earlier, a bound on distance that does not drop a chosen target.
#include "game/ai/target_provider.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/ai/ai_fixture.h"

namespace game::testing {

// Records what the target provider tells the aim marker.
class AimRecorder : public sk::Component, public IToTargetDirection {
    SK_OBJECT(AimRecorder, sk::Component)
public:
    sk::Vector3 GetToTargetDirection() const override { return {0, 0, 0}; }
    void SetTarget(sk::Transform* t) override {
        aimed = t;
        ++calls;
    }
    sk::Transform* aimed = nullptr;
    int calls = 0;
};
SK_REFLECT(AimRecorder) {}
SK_REFLECT(StandInTarget) {}

namespace {

// The pointers refer to components living in the world passed to MakeChooser, so a Chooser must
// not be used after that world is gone.
struct Chooser {
    StandIn self;
    TargetProvider* provider;
    AimRecorder* aim;
};

// Builds a fighter whose sensing sphere is a child of its body, centred on it, so the volume
// travels with the fighter. The recorder sits on the root, apart from the provider on the sensor,
// so the tests also cover the provider finding its aim marker across the hierarchy.
Chooser MakeChooser(sk::World& world, sk::Vector3 at, float radius) {
    StandIn self = MakeStandIn(world, "Self", at);
    auto* aim = self.root->AddComponent<AimRecorder>();
    sk::GameObject* sensor = world.CreateGameObject("TargetVolume", self.body->transform());
    sensor->transform()->setLocalPosition({0, 0, 0});
    auto* sphere = sensor->AddComponent<sk::SphereCollider>();
    sphere->setRadius(radius);
    sphere->setIsTrigger(true);
    // Kinematic, so gravity and contacts cannot pull the sensor away from the body it is parented
    // to.
    sensor->AddComponent<sk::Rigidbody>()->setIsKinematic(true);
    auto* provider = sensor->AddComponent<TargetProvider>();
    return {self, provider, aim};
}

TEST(TargetProvider, AimsAtTheNearestLiveFighterAndSwitchesWhenItDies) {
    // The nearest is found wherever it stands in the list: made first or made last.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "the nearest listed first" : "the nearest listed last");
        sk::World world;
        Chooser me = MakeChooser(world, {0, 0, 0}, 12);
        StandIn near{}, far{};
        if (nearFirst) near = MakeStandIn(world, "Near", {-4, 3, 0});
        far = MakeStandIn(world, "Far", {8, 0, 0});
        if (!nearFirst) near = MakeStandIn(world, "Near", {-4, 3, 0});
        StandIn outside = MakeStandIn(world, "Outside", {0, 20, 0});
        world.RunSeconds(0.1f);
        EXPECT_EQ(me.provider->GetTarget(), near.target);
        EXPECT_EQ(me.aim->aimed, near.body->transform());
        for (const auto& r : me.provider->availableTargets()) EXPECT_NE(r.get(), me.self.target);
        EXPECT_EQ(me.provider->availableTargets().size(), 2u);
        (void)outside;

        near.target->dead = true;
        world.RunSeconds(0.4f);  // the next handled stay report recalculates
        EXPECT_EQ(me.provider->GetTarget(), far.target);
        EXPECT_EQ(me.aim->aimed, far.body->transform());

        far.target->dead = true;
        world.RunSeconds(0.4f);
        EXPECT_EQ(me.provider->GetTarget(), nullptr);
        EXPECT_EQ(me.aim->aimed, nullptr);
    }
}

// Fighters staying in the volume are looked at again once per interval, not on every report.
TEST(TargetProvider, StayReportsAreHandledOncePerInterval) {
    sk::World world;
    Chooser me = MakeChooser(world, {0, 0, 0}, 12);
    me.provider->calcFrequency = 0.3f;
    MakeStandIn(world, "A", {4, 0, 0});
    MakeStandIn(world, "B", {-6, 0, 0});
    world.RunSeconds(0.1f);
    ASSERT_NE(me.provider->GetTarget(), nullptr);
    me.aim->calls = 0;
    world.RunSeconds(1.2f);  // 72 steps, each reporting both fighters
    EXPECT_GE(me.aim->calls, 3);
    EXPECT_LE(me.aim->calls, 5);
}

TEST(TargetProvider, AFighterLeavingTheVolumeIsDropped) {
    sk::World world;
    Chooser me = MakeChooser(world, {0, 0, 0}, 6);
    StandIn other = MakeStandIn(world, "Other", {3, 0, 0});
    world.RunSeconds(0.1f);
    ASSERT_EQ(me.provider->GetTarget(), other.target);
    // The fighter stays alive and is moved from 3 to 20 units away, past the radius of 6, so only
    // leaving the volume can account for the drop.
    other.body->transform()->setPosition({20, 0, 0});
    world.RunSeconds(0.1f);
    EXPECT_EQ(me.provider->GetTarget(), nullptr);
    EXPECT_TRUE(me.provider->availableTargets().empty());
}

TEST(TargetProvider, TiesGoToTheEarlierAndTheBoundKeepsAChosenTarget) {
    sk::World world;
    Chooser me = MakeChooser(world, {0, 0, 0}, 0.1f);  // too small to report anyone: fed by hand
    StandIn a = MakeStandIn(world, "A", {40, 0, 0});
    StandIn b = MakeStandIn(world, "B", {3, 0, 0});
    StandIn c = MakeStandIn(world, "C", {-3, 0, 0});
    world.RunFrames(1);
    me.provider->Add(a.target);
    EXPECT_EQ(me.provider->GetTarget(), nullptr) << "a squared distance of 1600 is past the bound";
    // Adding a candidate recalculates at once, with no separate call. B and C both have a squared
    // distance of 9, and B wins because it was added first.
    me.provider->Add(b.target);
    me.provider->Add(c.target);
    me.provider->Add(b.target);  // listed once
    EXPECT_EQ(me.provider->availableTargets().size(), 3u);
    EXPECT_EQ(me.provider->GetTarget(), b.target);
    // B now has a squared distance of 1225, past the bound, and C must be dead or it would win at
    // 9. With A at 1600 nobody qualifies, so the earlier choice stands.
    b.body->transform()->setPosition({35, 0, 0});
    c.target->dead = true;
    me.provider->CalculateClosestTarget();
    EXPECT_EQ(me.provider->GetTarget(), b.target) << "a chosen target stays chosen past the bound";
    // A is still listed, but it lies past the bound and was never chosen, so removing B leaves no
    // target.
    me.provider->Remove(b.target);
    EXPECT_EQ(me.provider->GetTarget(), nullptr);
    EXPECT_EQ(me.aim->aimed, nullptr);
}

}  // namespace
}  // namespace game::testing
