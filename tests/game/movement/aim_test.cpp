// The aim marker and the hand pull on a small fixture: a pelvis, a gun hand and a catcher, with
// real physics.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/value_assets.h"
#include "game/movement/follow_joystick.h"
#include "game/movement/relative_hand_force_aimer.h"
#include "game/movement/to_target_positioner.h"

namespace game::testing {

// A target provider that names whatever the test says.
class NamedTarget : public sk::Component, public ITargetProvider, public ITarget {
    // Stands in for both sides of targeting: as a provider it returns the target field, and as a
    // target it reports the dead flag. With target left null it provides nobody.
    SK_OBJECT(NamedTarget, sk::Component)
public:
    ITarget* GetTarget() override { return target; }
    bool Dead() const override { return dead; }
    void Dead(bool v) override { dead = v; }
    bool PlayerOrAi() const override { return false; }
    void MyAction(sk::Vector3) override {}
    void HitMe(int32_t, ITarget*) override {}
    sk::Transform* GetMyBodyTarget() override { return transform(); }
    ITarget* target = nullptr;
    bool dead = false;
};
SK_REFLECT(NamedTarget) {}

namespace {

// Plain pointers into the world that MakeRig was given. The world owns the objects, so a Rig must
// not be used after that world is gone.
struct Rig {
    sk::GameObject* root;
    sk::Transform* pelvis;
    ToTargetPositioner* marker;
    RelativeHandForceAimer* pull;
    sk::Rigidbody* hand;
    WeaponAttachHandler* catcher;
    NamedTarget* provider;
    BoolValue* ready;
};

// Builds the fighter unarmed and with no target. Tests that look only at the marker pass null for
// ready.
Rig MakeRig(sk::World& world, BoolValue* ready) {
    Rig r{};
    r.root = world.CreateGameObject("Fighter");
    r.provider = r.root->AddComponent<NamedTarget>();
    sk::GameObject* pelvis = world.CreateGameObject("Pelvis", r.root->transform());
    pelvis->transform()->setPosition({0, 5, 0});
    r.pelvis = pelvis->transform();
    sk::GameObject* marker = world.CreateGameObject("AimMarker", r.root->transform());
    r.marker = marker->AddComponent<ToTargetPositioner>();
    r.marker->pelvis = r.pelvis;
    r.marker->magnitude = 2;
    // Without a target the marker rests in this direction with z dropped: (3, 4) has length 5, and
    // scaled to magnitude 2 it becomes (1.2, 1.6).
    r.marker->totargetOffsetIfNoTarget = {3, 4, 5};
    sk::GameObject* hand = world.CreateGameObject("Hand", r.root->transform());
    hand->transform()->setPosition({0, 5, 0});
    hand->AddComponent<sk::SphereCollider>()->setRadius(0.05f);
    r.hand = hand->AddComponent<sk::Rigidbody>();
    // Gravity and drag are off so that the pull is the only thing that moves the hand. A hand that
    // is not pulled must then stay where it is.
    r.hand->setUseGravity(false);
    r.hand->setDrag(0);
    r.pull = hand->AddComponent<RelativeHandForceAimer>();
    // The hand is drawn to the marker, not to the opponent, so the marker's place decides the
    // direction of the pull.
    r.pull->target = marker->transform();
    r.pull->relativeForce = 10;
    r.pull->useAutoShoot = true;
    r.pull->autoShootReady = ready;
    sk::GameObject* point = world.CreateGameObject("WeaponAttachmentPoint", hand->transform());
    r.catcher = world.CreateGameObject("Catcher", r.root->transform())->AddComponent<WeaponAttachHandler>();
    r.catcher->weaponAttachmentPoint = point->transform();
    return r;
}

// Callers run a frame before arming, so the rig has started by then. The gun counts as held once
// the catcher has attached it.
void Arm(sk::World& world, Rig& r) {
    sk::GameObject* gun = world.CreateGameObject("Gun");
    gun->AddComponent<InitializeWeaponToShoot>();
    r.catcher->SetWeaponToAttachmentPoint(gun);
    ASSERT_TRUE(r.catcher->weaponAttached());
}

class Aim : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = std::make_unique<BoolValue>();
        a->setName("AutoShootReady");
        // The raw pointer is taken before the asset is moved into the world, as the unique_ptr is
        // empty afterwards. The world owns the value from then on.
        ready = a.get();
        world.assets().Add(std::move(a));
        world.assets().EnableAll();
    }
    sk::World world;
    BoolValue* ready = nullptr;
};

// The direction is measured from the pelvis and flattened before it is scaled. A target at (10, 5,
// 3) seen from (0, 5, 0) gives (10, 0) once z is dropped, hence a marker 2 to the right. A target
// exactly on the pelvis has no direction, and the marker then sits on the pelvis.
TEST_F(Aim, TheMarkerCirclesThePelvisTowardsAnArmedFightersTarget) {
    struct Case {
        const char* name;
        bool armed;
        bool target;
        sk::Vector3 targetAt;
        sk::Vector3 marker;  // relative to the pelvis
    };
    const Case cases[] = {
        {"no target: the resting direction, flattened", true, false, {}, {1.2f, 1.6f, 0}},
        {"target but no gun: the resting direction", false, true, {10, 5, 0}, {1.2f, 1.6f, 0}},
        {"armed, target to the right", true, true, {10, 5, 3}, {2, 0, 0}},
        {"armed, target straight above", true, true, {0, 9, 0}, {0, 2, 0}},
        {"armed, target straight below", true, true, {0, -4, 0}, {0, -2, 0}},
        {"armed, target on the pelvis", true, true, {0, 5, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so no gun or target is left over from the one before.
        sk::World w;
        Rig r = MakeRig(w, nullptr);
        sk::GameObject* t = w.CreateGameObject("Target");
        t->transform()->setPosition(c.targetAt);
        w.RunFrames(1);
        if (c.armed) Arm(w, r);
        if (c.target) r.marker->SetTarget(t->transform());
        // No frame runs after arming and targeting, so the marker is placed by hand before it is
        // measured.
        r.marker->Place();
        const sk::Vector3 at = r.marker->transform()->position() - r.pelvis->position();
        EXPECT_NEAR(at.x, c.marker.x, 1e-4f);
        EXPECT_NEAR(at.y, c.marker.y, 1e-4f);
        EXPECT_NEAR(r.marker->transform()->position().z, 0, 1e-6f);
        // Despite its name, the call returns the marker's world position, not an offset from the
        // pelvis.
        EXPECT_EQ(r.marker->GetToTargetDirection(), r.marker->transform()->position());
    }
}

TEST_F(Aim, ADestroyedTargetIsForgotten) {
    Rig r = MakeRig(world, nullptr);
    sk::GameObject* t = world.CreateGameObject("Target");
    t->transform()->setPosition({10, 5, 0});
    world.RunFrames(1);
    Arm(world, r);
    r.marker->SetTarget(t->transform());
    world.Destroy(t);
    // The marker is not told of the destruction; it has to notice during these frames and go back
    // to its resting direction, x 1.2.
    world.RunFrames(2);
    EXPECT_EQ(r.marker->target(), nullptr);
    const sk::Vector3 at = r.marker->transform()->position() - r.pelvis->position();
    EXPECT_NEAR(at.x, 1.2f, 1e-4f);
    sk::GameObject* gone = world.CreateGameObject("Gone");
    // No frame runs between this and SetTarget, so the object is still waiting to be removed when
    // it is offered as a target.
    world.Destroy(gone);
    r.marker->SetTarget(gone->transform());  // asked to destroy: stored as none
    EXPECT_EQ(r.marker->target(), nullptr);
}

TEST_F(Aim, TheHandIsPulledOnlyWhileArmedWithALiveTarget) {
    struct Case {
        const char* name;
        bool armed, target, dead, stopped;
        bool ready;
    };
    const Case cases[] = {
        {"armed with a live target", true, true, false, false, true},
        {"no target", true, false, false, false, false},
        {"dead target", true, true, true, false, false},
        {"no gun", false, true, false, false, false},
        {"stopped", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::World w;
        auto a = std::make_unique<BoolValue>();
        BoolValue* flag = a.get();
        w.assets().Add(std::move(a));
        w.assets().EnableAll();
        Rig r = MakeRig(w, flag);
        NamedTarget* other = w.CreateGameObject("Other")->AddComponent<NamedTarget>();
        other->transform()->setPosition({20, 5, 0});
        other->dead = c.dead;
        w.RunFrames(1);
        if (c.armed) Arm(w, r);
        // Only the provider decides whether the hand has a target. The marker gets one in every
        // case, and even at rest it lies away from the hand, so a pull applied by mistake would
        // move the hand and be noticed.
        if (c.target) r.provider->target = other;
        r.pull->StopMe(c.stopped);
        r.marker->SetTarget(other->transform());
        const sk::Vector3 before = r.hand->position();
        w.RunSeconds(0.2f);
        // The ready flag must agree with the pull: true only in the case where the hand is drawn.
        EXPECT_EQ(flag->Value, c.ready);
        const float moved = glm::distance(r.hand->position(), before);
        if (c.ready) {
            EXPECT_GT(r.hand->position().x, before.x + 0.01f) << "pulled towards the marker";
        } else {
            EXPECT_LT(moved, 1e-4f);
        }
    }
}

TEST_F(Aim, TrailingHoldsStillForAMomentAfterAShot) {
    sk::GameObject* lead = world.CreateGameObject("Lead");
    auto* trail = world.CreateGameObject("Trail")->AddComponent<FollowJoystick>();
    trail->target = lead->transform();
    trail->smoothTime = 0.05f;
    trail->recoiltimer = 0.3f;
    lead->transform()->setPosition({4, 0, 0});
    // Half a second is ten times smoothTime, long enough for the follower to settle on the lead.
    world.RunSeconds(0.5f);
    EXPECT_NEAR(trail->transform()->position().x, 4, 0.05f);
    // The shot is reported before the lead moves. After 0.2 s the 0.3 s hold is still on and the
    // follower stays at 4; the next 0.5 s leaves about 0.4 s of following, enough to reach 8.
    trail->OnGunFiredStopFollowingForSomeTime();
    lead->transform()->setPosition({8, 0, 0});
    world.RunSeconds(0.2f);
    EXPECT_NEAR(trail->transform()->position().x, 4, 0.05f);
    world.RunSeconds(0.5f);
    EXPECT_NEAR(trail->transform()->position().x, 8, 0.05f);
}

}  // namespace
}  // namespace game::testing
