// Health, armour and death on the shipped fighter; guns in the hand, bullets in flight and
// what they hit, with real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/bullet_pool.h"
#include "game/combat/gun_pickup_rotation.h"
#include "game/combat/head_shot_particle.h"
#include "game/combat/jet_pack_controll.h"
#include "engine/render/particle_system.h"
#include "game/combat/recoil_handler.h"
#include "engine/services/haptics.h"
#include "game/combat/weapon_settings.h"
#include "game/core/game_event.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {
namespace {

class HealthTest : public CombatFixture {};

TEST_F(HealthTest, ArmourTakesWholeHitsThenHealthFalls) {
    sk::GameObject* f = Spawn({0, 0.05f, 0});
    StartRound();
    HealthHandler* h = Health(f);
    ASSERT_TRUE(h->announced());
    ASSERT_EQ(h->startHealth(), 100);
    int hits = 0;
    auto subscription1 = h->OnHit().Add([&] { ++hits; });
    // One row per hit: the armour expected before it, the damage, then the state expected after
    // it. The rows share one fighter, so each starts from what the row before left.
    struct Step {
        int armourBefore, damage, armourAfter, healthAfter, hitsAfter;
    };
    // The first hit of 80 meets 30 armour and the surplus 50 is lost: health stays 100 and OnHit
    // stays silent. The second finds no armour, so health falls to 20 and OnHit is raised. The hit
    // of -10 leaves health at 15 but still counts as a hit.
    h->Armor(30);
    // A hit weaker than nothing (a gun's damage less a large penalty) hurts nothing and heals nothing.
    for (const Step& s : {Step{30, 80, 0, 100, 0}, Step{0, 80, 0, 20, 1}, Step{0, 5, 0, 15, 2}, Step{0, -10, 0, 15, 3}}) {
        EXPECT_EQ(h->Armor(), s.armourBefore);
        h->Damage(s.damage, nullptr);
        EXPECT_EQ(h->Armor(), s.armourAfter);
        EXPECT_EQ(h->Health(), s.healthAfter);
        EXPECT_EQ(hits, s.hitsAfter);
    }
    // The tracker holds a share of the start health, not points: 15 of 100 is 0.15.
    EXPECT_FLOAT_EQ(h->healthTracker()->Value, 0.15f);
    h->Armor(20);
    h->Damage(-10, nullptr);
    EXPECT_EQ(h->Armor(), 20) << "a negative hit does not mend armour";
    // Armour is kept between 0 and 100: 150 on top of 20 stops at 100, and -5 ends at 0 instead of
    // below it.
    h->Armor(150);
    EXPECT_EQ(h->Armor(), 100);
    h->Armor(-5);
    EXPECT_EQ(h->Armor(), 0);
    h->Health(500);  // a heal never passes the start health
    EXPECT_EQ(h->Health(), 100);
    EXPECT_FLOAT_EQ(h->healthTracker()->Value, 1.0f);
}

TEST_F(HealthTest, WaitsForTheRoundBeforeAnnouncingItself) {
    sk::GameObject* f = Spawn({0, 0.05f, 0});
    // Twice as long as StartRound waits, so a fighter still silent here is waiting for the flag
    // and is not merely slow.
    world.RunSeconds(1.0f);
    EXPECT_FALSE(Health(f)->announced());
    StartRound();
    EXPECT_TRUE(Health(f)->announced());
}

TEST_F(HealthTest, PlayerHitsRaisePopupAndHapticOpponentHitsDoNot) {
    sk::GameObject* player = Spawn({-3, 0.05f, 0}, true);
    sk::GameObject* bot = Spawn({3, 0.05f, 0});
    StartRound();
    auto* popups = world.assets().Find<GameEvent>("OnPopupRequested");
    auto* haptics = world.assets().Find<GameEvent>("OnLightImpactRequest");
    std::vector<int> popupAmounts, levels;
    auto subscription2 =
        popups->OnPopupRequested.Add([&](int a, int type, sk::Vector3) { popupAmounts.push_back(a * 10 + type); });
    auto subscription3 = haptics->OnRaiseInt.Add([&](int l) { levels.push_back(l); });
    Target(bot)->HitMe(30, Target(player));
    EXPECT_EQ(Health(bot)->Health(), 70);
    EXPECT_EQ(popupAmounts, (std::vector<int>{300}));
    EXPECT_EQ(levels, (std::vector<int>{2}));
    // The same hit the other way round takes the same health but must add neither a popup nor a
    // haptic, so both lists keep their one entry.
    Target(player)->HitMe(30, Target(bot));
    EXPECT_EQ(Health(player)->Health(), 70);
    EXPECT_EQ(popupAmounts.size(), 1u);
    EXPECT_EQ(levels.size(), 1u);
}

TEST_F(HealthTest, DiesOnceGoesLimpAndIsReportedOnce) {
    sk::GameObject* player = Spawn({-3, 0.05f, 0}, true);
    sk::GameObject* bot = Spawn({3, 0.05f, 0});
    StartRound();
    auto* changed = world.assets().Find<GameEvent>("OnHealthHandlerChanged");
    // The handlers below all append to this one list, so it records the order between different
    // events and not just that each was raised.
    std::vector<std::string> order;
    int deadReports = 0;
    auto subscription4 = changed->OnHealthHandlerChanged.Add([&](IHealthHandler* h) {
        // The event is about a change, not about death, so reports that find the handler dead are
        // counted on their own.
        if (h->Dead()) ++deadReports;
        order.push_back("referee");
    });
    auto subscription5 =
        world.assets().Find<GameEvent>("OnKillPopupFeedback")->OnRaise.Add([&] { order.push_back("kill popup"); });
    auto subscription6 =
        world.assets().Find<GameEvent>("OnPlayerKilledAi")->OnRaise.Add([&] { order.push_back("killed ai"); });
    // The jet pack's flames burn while it fights and go out with it.
    std::vector<sk::ParticleSystem*> flames;
    if (auto* jet = bot->GetComponentInChildren<JetPackControll>()) flames = jet->GetComponentsInChildren<sk::ParticleSystem>(true);
    ASSERT_FALSE(flames.empty());
    for (sk::ParticleSystem* f : flames) EXPECT_TRUE(f->gameObject()->activeInHierarchy());
    // Starts true, so the check further down also fails if OnDied is never raised.
    bool deadDuringOnDied = true;
    // During OnDied the target already says it is dead while the health handler does not yet; a
    // listener that asks the handler gets the old answer.
    auto subscription7 = Health(bot)->OnDied().Add([&] {
        deadDuringOnDied = Health(bot)->Dead();
        EXPECT_TRUE(Target(bot)->Dead());
        order.push_back("died");
    });
    // The first hit leaves exactly 0, which knocks the fighter out; the second finds it dead.
    Target(bot)->HitMe(100, Target(player));
    EXPECT_EQ(Health(bot)->Health(), 0);
    EXPECT_TRUE(Health(bot)->Dead()) << "a hit that leaves exactly 0 health knocks out";
    EXPECT_EQ(order.size(), 4u);
    // A second blow to the dead fighter must raise nothing more: the order list compared below
    // still has the four entries of the first.
    Target(bot)->HitMe(100, Target(player));
    EXPECT_EQ(Health(bot)->Health(), 0);
    EXPECT_TRUE(Health(bot)->Dead());
    EXPECT_FALSE(deadDuringOnDied);
    EXPECT_EQ(deadReports, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"kill popup", "killed ai", "died", "referee"}));
    for (sk::ParticleSystem* f : flames) EXPECT_FALSE(f->gameObject()->activeInHierarchy()) << "flames on a knocked-out fighter";
    // Limp: no hover, no drag, limbs free of their freezes; the pelvis keeps its own.
    EXPECT_EQ(Body(bot, "Pelvis")->gameObject()->GetComponent<sk::ConstantForce>()->force, sk::Vector3(0));
    EXPECT_FALSE(Body(bot, "Pelvis/Chest")->gameObject()->GetComponent<sk::ConstantForce>()->enabled());
    // The pelvis is the exception among the limbs: it keeps some constraints after death, while
    // the loop below wants none on the others.
    EXPECT_NE(Body(bot, "Pelvis")->constraints().bits, 0u);
    for (sk::Rigidbody* b : bot->GetComponentsInChildren<sk::Rigidbody>()) {
        EXPECT_EQ(b->drag(), 0) << b->gameObject()->name();
        if (b->gameObject()->name() != "Pelvis") {
            EXPECT_EQ(b->constraints().bits, 0u) << b->gameObject()->name();
        }
    }
    // With the hover force at zero, the pelvis has to sink during the next second and a half.
    const float before = Body(bot, "Pelvis")->position().y;
    world.RunSeconds(1.5f);
    EXPECT_LT(Body(bot, "Pelvis")->position().y, before);  // it falls in a heap
}

class ShootingTest : public CombatFixture {};

TEST_F(ShootingTest, HeldGunTakesItsSettingsAndTellsTheFireRate) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0}, true);
    StartRound();
    sk::GameObject* gun = Arm(a, "guns/SMG");
    auto* settings = world.assets().Find<WeaponSettings>("SMG_Settings");
    auto* shooter = gun->GetComponent<BulletShootHandler>();
    EXPECT_TRUE(gun->GetComponent<InitializeWeaponToShoot>()->weaponAttached());
    EXPECT_TRUE(shooter->subscribed());
    EXPECT_EQ(shooter->clipSize, settings->clipSize);
    EXPECT_EQ(shooter->bulletDamage, settings->bulletDamage);  // no ability reader: base damage
    // The rate reaches the input through SetFirerate and replaces the -1 it starts with.
    EXPECT_FLOAT_EQ(a->GetComponent<TestShooterInput>()->firerate, settings->fireRate);
    EXPECT_EQ(gun->transform()->parent()->gameObject()->name(), "WeaponAttachmentPoint");
    // This is the collider by which a lying gun is touched, so a held gun must not offer it to
    // other hands.
    EXPECT_FALSE(gun->GetComponent<sk::SphereCollider>()->enabled());
    EXPECT_TRUE(gun->transform()->Find("ShootPointer")->gameObject()->activeSelf());
}

TEST_F(ShootingTest, NoTargetNoShot) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0});
    StartRound();
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    const int clip = gun->GetComponent<BulletShootHandler>()->clipSize;
    // Nobody called Face, so the provider has no target; Fire still passes the press on, and it is
    // the gun that must hold back both the round and the bullet.
    a->GetComponent<TestShooterInput>()->Fire();
    EXPECT_EQ(gun->GetComponent<BulletShootHandler>()->clipSize, clip);
    EXPECT_TRUE(InFlight().empty());
}

TEST_F(ShootingTest, BulletHitsAStandingFighterThroughArmour) {
    sk::GameObject* a = Spawn({-13, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-9, 0.05f, 0});
    StartRound();
    Face(a, b);
    Arm(a, "guns/Pistol");
    Health(b)->Armor(20);
    // Read from the asset so that retuning the pistol does not break the test, as long as its
    // damage is at most 20; beyond that, armour would stop at 0 while 20 - damage went negative.
    const int damage = world.assets().Find<WeaponSettings>("Gun_Settings")->bulletDamage;
    a->GetComponent<TestShooterInput>()->Fire();
    ASSERT_EQ(InFlight().size(), 1u);
    world.RunSeconds(0.5f);
    EXPECT_EQ(Health(b)->Armor(), 20 - damage);
    EXPECT_EQ(Health(b)->Health(), 100);
    EXPECT_TRUE(InFlight().empty());  // gone at the hit
    Health(b)->Armor(0);
    a->GetComponent<TestShooterInput>()->Fire();
    world.RunSeconds(0.5f);
    EXPECT_LT(Health(b)->Health(), 100);
    // The shot may strike the body or the head, so the loss may be as high as a head hit's: with a
    // damage of 20 that is 20 + 9 = 29. The cast drops the fraction of the extra.
    EXPECT_GE(Health(b)->Health(), 100 - (damage + static_cast<int>(damage * 0.45f)));
}

TEST_F(ShootingTest, FastBulletDoesNotPassThroughAnArm) {
    sk::GameObject* b = Spawn({-10, 0.05f, 0});
    StartRound();
    sk::Rigidbody* arm = Body(b, "Pelvis/Chest/LeftUpperArm");
    const sk::Vector3 armAt = arm->position();
    sk::GameObject* bullet =
        world.Instantiate(world.assets().FindTemplate("bullets/Bullet"), {armAt.x - 3, armAt.y, 0}, sk::Quaternion(1, 0, 0, 0));
    auto* init = bullet->GetComponent<BulletInitializer>();
    init->bulletDamage = 7;
    init->bulletPower = 1;
    // At 60 steps a second this bullet covers about 3.3 m per step, more than the 3 m to the arm,
    // so checking only the positions at the end of each step would miss the arm.
    init->bulletRigid->setVelocity({200, 0, 0});
    // The hit destroys this bullet, and the reference then turns false, where a plain pointer
    // would be left dangling.
    sk::Ref<sk::GameObject> ref(bullet);
    world.RunSeconds(0.3f);
    EXPECT_EQ(Health(b)->Health(), 93);
    EXPECT_FALSE(ref);
}

// A target that keeps the push a bullet gives it, so the push is seen apart from the ragdoll's
// joints, drag and hover.
class PushedTarget : public sk::Component, public ITarget {
    SK_OBJECT(PushedTarget, sk::Component)
public:
    sk::Vector3 push{0};
    int damage = 0;
    // Stays false whatever is set, so the bullet meets a living target.
    bool Dead() const override { return false; }
    void Dead(bool) override {}
    bool PlayerOrAi() const override { return false; }
    // Pushes and damage are summed, so a bullet that struck twice would show as a damage of 6
    // instead of 3.
    void MyAction(sk::Vector3 force) override { push += force; }
    void HitMe(int32_t amount, ITarget*) override { damage += amount; }
    sk::Transform* GetMyBodyTarget() override { return transform(); }
};
SK_REFLECT(PushedTarget) {}

// A bullet pushes what it hits on along its flight: away from whoever fired it.
TEST_F(ShootingTest, ABulletPushesWhatItHitsAwayFromTheShooter) {
    struct Case {
        const char* from;
        float side;  // where the bullet comes from, along X
    };
    // Both sides are tried because a push in a fixed direction would pass one of them. From the
    // left the bullet starts at x = -12 and flies at +40; from the right it starts at -6 and flies
    // at -40.
    for (const Case& c : {Case{"the left", -1}, Case{"the right", 1}}) {
        SCOPED_TRACE(c.from);
        sk::GameObject* dummy = world.CreateGameObject("Dummy");
        dummy->transform()->setPosition({-9, 6, 0});
        dummy->AddComponent<sk::SphereCollider>()->setRadius(0.5f);
        auto* target = dummy->AddComponent<PushedTarget>();
        sk::GameObject* bullet = world.Instantiate(world.assets().FindTemplate("bullets/Bullet"),
                                                   {-9 + c.side * 3, 6, 0}, sk::Quaternion(1, 0, 0, 0));
        auto* init = bullet->GetComponent<BulletInitializer>();
        init->bulletDamage = 3;
        init->bulletPower = 1000;
        init->bulletRigid->setVelocity({-c.side * 40, 0, 0});
        world.RunSeconds(0.3f);
        ASSERT_EQ(target->damage, 3) << "the bullet missed";
        // -c.side is the sign of the flight along X, so the product is positive when the push
        // follows the bullet: for the left case that means push.x above 0.5, for the right one
        // below -0.5.
        EXPECT_GT(-c.side * target->push.x, 0.5f);
        EXPECT_GT(std::abs(target->push.x), std::abs(target->push.y)) << "along the flight, not across it";
        // The next case puts its dummy on the same spot, so this one has to be gone first.
        world.Destroy(dummy);
        world.RunFrames(1);
    }
}

// The hand kicks at full strength on a shot at a living target, at a fifth of it otherwise.
TEST_F(ShootingTest, AShotKicksTheHandFullyAtALivingTargetAndAFifthAsHardOtherwise) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-5, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    auto* recoil = gun->GetComponent<RecoilHandler>();
    sk::Rigidbody* hand = recoil->recoilRigidBody();
    ASSERT_NE(hand, nullptr);
    // The force may be set negative to turn the kick round, so its size is compared without the
    // sign.
    const float full = std::abs(recoil->recoilForce);
    ASSERT_GT(full, 0);
    auto kickAlongTheAxis = [&] {
        // The axis is given in the hand's own space and turns with it, so it is converted anew at
        // each reading; multiplying by the signed force points it the way the kick goes.
        const sk::Vector3 axis = hand->transform()->TransformDirection(recoil->recoilAxis) * recoil->recoilForce;
        return glm::dot(hand->velocity(), glm::normalize(axis));
    };
    // The hand starts with a speed of its own: a kick that was added to it, not put in its place,
    // would miss the length checked below.
    hand->setVelocity({3, 3, 0});
    a->GetComponent<TestShooterInput>()->Fire();
    ASSERT_EQ(InFlight().size(), 1u);
    EXPECT_NEAR(kickAlongTheAxis(), full, 1e-3f);
    EXPECT_NEAR(glm::length(hand->velocity()), full, 1e-3f) << "the kick replaces the hand's speed";
    // Whatever fires the kick with the target gone or down gets the soft one.
    Health(b)->Damage(1000, nullptr);
    ASSERT_TRUE(Target(b)->Dead());
    // Called directly and not through Fire, because a gun without a target does not fire at all,
    // and then no kick could be measured.
    recoil->OnGunFiredAddRecoil();
    EXPECT_NEAR(kickAlongTheAxis(), full * 0.2f, 1e-3f) << "a dead target";
    // The hand already moves at the soft speed from the check before; stopping it makes sure the
    // next reading comes from a new kick.
    hand->setVelocity(sk::Vector3(0));
    a->GetComponent<TestTargetProvider>()->target.reset();
    recoil->OnGunFiredAddRecoil();
    EXPECT_NEAR(kickAlongTheAxis(), full * 0.2f, 1e-3f) << "no target";
}

TEST_F(ShootingTest, ShotgunFansItsPelletsAsSet) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0});
    sk::GameObject* b = Spawn({-4, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Shotgun");
    auto* shooter = gun->GetComponent<BulletShootHandler>();
    int fired = 0;
    // Counts shots, not pellets: the whole fan must raise the callback once and cost one round.
    auto subscription8 = shooter->OnGunFiredCallbacks.Add([&] { ++fired; });
    const int clip = shooter->clipSize;
    a->GetComponent<TestShooterInput>()->Fire();
    // Collected before any frame runs, so the pellets still have the speed and direction they were
    // fired with.
    const std::vector<BulletInitializer*> pellets = InFlight();
    ASSERT_EQ(static_cast<int>(pellets.size()), shooter->shotgunPallets);
    EXPECT_EQ(shooter->clipSize, clip - 1);
    EXPECT_EQ(fired, 1);
    const sk::Vector3 aim = gun->transform()->forward();
    float widest = 0;
    for (BulletInitializer* p : pellets) {
        const sk::Vector3 v = p->bulletRigid->velocity();
        EXPECT_NEAR(p->transform()->position().z, 0, 1e-4f);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
        // number, hence the clamp.
        const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(v), aim), -1.0f, 1.0f)));
        // Two draws of 10 degrees at right angles to each other combine to about 14.14, and the
        // limit leaves a little room for rounding.
        EXPECT_LE(degrees, 14.2f);  // two draws of at most 10 degrees
        EXPECT_NEAR(glm::length(v), shooter->bulletSpeed, shooter->bulletSpeed * 0.02f + 1e-3f);
        widest = std::max(widest, degrees);
    }
    EXPECT_GT(widest, 1.0f);  // a fan, not a line
}

TEST_F(ShootingTest, EmptyGunDropsAndCannotBeTakenAgain) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-5, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    auto* shooter = gun->GetComponent<BulletShootHandler>();
    // Three rounds are enough to see the gun stay in the hand for the first two shots and leave it
    // after the last.
    shooter->clipSize = 3;
    int depletedEvents = 0;
    auto subscription9 = world.assets().Find<GameEvent>("OnWeaponDepleted")->OnRaise.Add([&] { ++depletedEvents; });
    // Where the holder was, told once the gun is used up (so it is no gun lying about).
    std::vector<sk::Vector3> emptiedAt;
    // Set from inside the event, because the order matters: a listener that counts lying guns must
    // already see this one as used up.
    bool usedUpWhenTold = false;
    auto subscription10 = world.assets().Find<GameEvent>("OnWeaponDepletedAt")->OnRaiseVector3.Add([&](sk::Vector3 at) {
        emptiedAt.push_back(at);
        usedUpWhenTold = gun->GetComponent<InitializeWeaponToShoot>()->usedUp();
    });
    auto* attach = a->GetComponentInChildren<WeaponAttachHandler>();
    sk::Vector3 pelvisAtLastShot{0};
    for (int shot = 0; shot < 3; ++shot) {
        EXPECT_TRUE(attach->weaponAttached());
        // Read before every shot, so after the loop it holds the holder's place at the last one;
        // the event's position may differ a little, since the fighter moves.
        pelvisAtLastShot = a->GetComponent<ITarget>()->GetMyBodyTarget()->position();
        a->GetComponent<TestShooterInput>()->Fire();
        world.RunFrames(2);
    }
    EXPECT_EQ(depletedEvents, 1);
    ASSERT_EQ(emptiedAt.size(), 1u);
    EXPECT_LT(glm::distance(emptiedAt[0], pelvisAtLastShot), 0.3f);
    EXPECT_TRUE(usedUpWhenTold);
    EXPECT_FALSE(attach->weaponAttached());
    // The dropped gun belongs to nobody, no longer listens for shots and is moved by physics
    // again.
    EXPECT_EQ(gun->transform()->parent(), nullptr);
    EXPECT_TRUE(gun->GetComponent<InitializeWeaponToShoot>()->usedUp());
    EXPECT_FALSE(shooter->subscribed());
    EXPECT_FALSE(gun->GetComponent<sk::Rigidbody>()->isKinematic());
    EXPECT_FALSE(gun->transform()->Find("ShootPointer")->gameObject()->activeSelf());
    // The hand is free, but the empty gun is not taken again, even put straight into it.
    auto* other = b->GetComponentInChildren<WeaponAttachHandler>();
    // Hands the gun's collider to the handler without waiting for a real touch, so the refusal
    // does not hinge on where the gun fell.
    other->OnTriggerEnter(gun->GetComponent<sk::SphereCollider>());
    world.RunFrames(2);
    EXPECT_FALSE(other->weaponAttached());
    // Setting up a used-up gun again must not bring its subscription back, or it would fire from
    // the floor.
    gun->GetComponent<InitializeWeaponToShoot>()->InitializeWeapon();
    EXPECT_FALSE(gun->GetComponent<BulletShootHandler>()->subscribed());
    // Earlier bullets may still be in the air, so the count is compared with itself and not with
    // zero.
    const int bullets = static_cast<int>(InFlight().size());
    a->GetComponent<TestShooterInput>()->Fire();
    EXPECT_EQ(static_cast<int>(InFlight().size()), bullets);
}

TEST_F(ShootingTest, TouchedGunWaitsForTheRoundThenJumpsIntoTheHand) {
    sk::GameObject* a = Spawn({0, 0.05f, 0});
    world.RunSeconds(0.3f);
    sk::Transform* chest = a->transform()->Find("Pelvis/Chest");
    sk::GameObject* gun =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), chest->position(), sk::Quaternion(1, 0, 0, 0));
    world.RunSeconds(0.3f);
    auto* attach = a->GetComponentInChildren<WeaponAttachHandler>();
    // The gun was made on the chest, so the touch has happened; the handler remembers it but
    // leaves the gun unparented until the round starts.
    EXPECT_TRUE(attach->pendingAttach());
    EXPECT_EQ(gun->transform()->parent(), nullptr);
    sk::GameObject* sparkle = gun->GetComponent<GunPickupRotation>()->pickupParticle.get();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->activeInHierarchy()) << "a gun lying in the arena sparkles";
    auto* rotation = gun->GetComponent<GunPickupRotation>();
    const sk::Transform* spin = rotation->gunRotation.get();
    ASSERT_NE(spin, nullptr);
    EXPECT_GT(rotation->lyingScale, 1.0f) << "the shipped guns are drawn larger while they lie";
    EXPECT_NEAR(spin->localScale().x, rotation->lyingScale, 1e-4f);
    // Raised directly, not through StartRound, whose half second would hide a gun that is slow to
    // jump: two frames must do.
    gameStarted->MyValue(true);
    world.RunFrames(2);
    EXPECT_TRUE(attach->weaponAttached());
    EXPECT_EQ(attach->heldWeapon(), gun);
    EXPECT_FALSE(sparkle->activeInHierarchy()) << "a held gun does not";
    // The larger scale applies to the lying gun alone, so taking it has to undo it.
    EXPECT_NEAR(spin->localScale().x, 1.0f, 1e-4f) << "a held gun is its own size";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ShootingTest, SpentBulletsWaitInThePoolAndFlyAgainAsNew) {
    sk::GameObject* a = Spawn({-13, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-9, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    gun->GetComponent<BulletShootHandler>()->clipSize = 100;
    auto* input = a->GetComponent<TestShooterInput>();
    input->Fire();
    world.RunSeconds(0.4f);  // hit and parked
    BulletPool* pool = BulletPool::Of(world);
    // The first shot makes the one bullet body; after the hit it is parked, not destroyed, so it
    // is still counted as made.
    ASSERT_EQ(pool->madeCount(), 1u);
    EXPECT_EQ(pool->parkedCount(), 1u);
    EXPECT_TRUE(InFlight().empty());
    // Taken after the first shot, so the parked bullet is already counted and any growth would
    // mean that later shots made new objects.
    const size_t objects = world.objectCount();
    const int healthBefore = Health(b)->Health();
    for (int shot = 0; shot < 5; ++shot) {
        input->Fire();
        ASSERT_EQ(InFlight().size(), 1u);
        // A bullet is marked used up at its hit; unless that is cleared when it leaves the pool,
        // it would fly without effect.
        EXPECT_FALSE(InFlight()[0]->usedUp());
        // The wait lets the bullet hit and be parked before the next shot; firing sooner would
        // find the pool empty and make a second body.
        world.RunSeconds(0.4f);
    }
    EXPECT_EQ(pool->madeCount(), 1u);  // one body, fired six times
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_LT(Health(b)->Health(), healthBefore);
    // A bullet that touches nothing goes back after its lifetime.
    Face(a, b);
    gun->transform()->setRotation(sk::LookRotation({0, 1, 0}, {0, 0, 1}));
    gun->GetComponent<BulletShootHandler>()->bulletSpeed = 2;  // slow, up into empty air
    // Fire would turn the gun back to the target, so the press is sent on its own. The target
    // still has to be named, since without one the gun does not shoot.
    input->OnInputUPHandler();
    ASSERT_EQ(InFlight().size(), 1u);
    // Still flying after 1 second and gone after 3.5, so the lifetime lies between the two; at 2
    // m/s the bullet rises 7 m at most in that time.
    world.RunSeconds(1.0f);
    ASSERT_EQ(InFlight().size(), 1u);
    world.RunSeconds(2.5f);
    EXPECT_TRUE(InFlight().empty());
    EXPECT_EQ(pool->madeCount(), 1u);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ShootingTest, ShotgunClipOfFiveFiresFiftyPelletsWithFiveKicksAndFiveHaptics) {
    sk::Haptics& haptics = sk::Haptics::Of(world);
    // The test counts pulses that were played, so haptics are switched on first.
    haptics.SetHapticsActive(true);
    sk::GameObject* a = Spawn({-13, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-9, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Shotgun");
    auto* shooter = gun->GetComponent<BulletShootHandler>();
    shooter->clipSize = 5;
    // Set by hand so that the sum does not depend on the shipped shotgun: 5 shots of 10 pellets
    // are 50.
    shooter->shotgunPallets = 10;
    // The target has to outlast all five shots, so that each is fired at a living fighter.
    Health(b)->INDESTRUCTABLE = true;
    int kicks = 0, pellets = 0;
    const sk::Connection counting = shooter->OnGunFiredCallbacks.Add([&] { ++kicks; });
    // Only the pulses after this point belong to the shots, so the earlier ones are subtracted.
    const size_t pulses = haptics.playedCount();
    for (int shot = 0; shot < 5; ++shot) {
        const size_t before = InFlight().size();
        a->GetComponent<TestShooterInput>()->Fire();
        // Measured around Fire alone with no frame in between, so pellets of earlier shots that
        // land do not falsify the difference.
        pellets += static_cast<int>(InFlight().size() - before);
        world.RunFrames(1);
    }
    EXPECT_EQ(pellets, 50);
    EXPECT_EQ(kicks, 5);
    // One pulse per shot: feedback tied to pellets would give 50 here.
    EXPECT_EQ(haptics.playedCount() - pulses, 5u);
    EXPECT_EQ(haptics.played().back().type, sk::HapticTypes::HeavyImpact);
    EXPECT_TRUE(gun->GetComponent<InitializeWeaponToShoot>()->usedUp());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ShootingTest, HeadHitsHurtMoreAndThePlayersRaiseTheHeadShotEvent) {
    struct Case {
        bool victimIsPlayer;
        int damage, expected;
        bool event;
    };
    // An opponent struck for 20 loses 20 + 9 = 29; the player struck for 20 loses only 27. The hit
    // of 10 shows the rounding: 45 percent of it is 4.5, which is cut to 4 and gives 14. The event
    // belongs to the two cases where the player is the shooter.
    for (const Case& c : {Case{false, 20, 29, true}, Case{true, 20, 27, false}, Case{false, 10, 14, true}}) {
        sk::GameObject* victim = Spawn({-10, 0.05f, 0}, c.victimIsPlayer);
        sk::GameObject* shooter = Spawn({-13, 0.05f, 0}, !c.victimIsPlayer);
        StartRound();
        int raised = 0;
        sk::Transform* reported = nullptr;
        const sk::Connection watch = world.assets().Find<GameEvent>("HeadshotByPlayer")->OnTransformRequested.Add(
            [&](sk::Transform* t) {
                ++raised;
                reported = t;
            });
        sk::Rigidbody* head = Body(victim, "Pelvis/Chest/Head");
        const sk::Vector3 at = head->position();
        sk::GameObject* bullet =
            world.Instantiate(world.assets().FindTemplate("bullets/Bullet"), {at.x - 1.2f, at.y, 0}, sk::Quaternion(1, 0, 0, 0));
        auto* init = bullet->GetComponent<BulletInitializer>();
        init->bulletDamage = c.damage;
        init->bulletPower = 0;
        // Names the fighter who fired, as the bullet was made by the test and not by a gun; it
        // starts 1.2 m from the head, between the two fighters.
        init->toIgnore = Target(shooter);
        init->bulletRigid->setVelocity({60, 0, 0});
        world.RunSeconds(0.2f);
        EXPECT_EQ(Health(victim)->Health(), 100 - c.expected) << c.damage;
        EXPECT_EQ(raised, c.event ? 1 : 0);
        if (c.event) {
            EXPECT_EQ(reported, head->transform());
        }
        // The next pair stands in the same places, so both fighters must be gone before it is
        // spawned.
        world.Destroy(victim);
        world.Destroy(shooter);
        world.RunFrames(1);
        // Lowered again so that the next pair, like the first, is spawned before its round begins.
        gameStarted->Value = false;
    }
}

TEST_F(ShootingTest, OwnArmIsFlownThroughAnOpponentsArmTakesPlainDamage) {
    sk::GameObject* player = Spawn({-10, 0.05f, 0}, true);
    sk::GameObject* bot = Spawn({-13, 0.05f, 0});
    StartRound();
    sk::Rigidbody* arm = Body(player, "Pelvis/Chest/LeftUpperArm");
    // The same arm is shot twice with one difference, who fired: first its owner, then the
    // opponent.
    for (sk::GameObject* shooter : {player, bot}) {
        const sk::Vector3 at = arm->position();
        sk::GameObject* bullet = world.Instantiate(world.assets().FindTemplate("bullets/Bullet"), {at.x - 1.0f, at.y, 0},
                                                   sk::Quaternion(1, 0, 0, 0));
        auto* init = bullet->GetComponent<BulletInitializer>();
        init->bulletDamage = 9;
        init->bulletPower = 0;
        init->toIgnore = Target(shooter);
        init->bulletRigid->setVelocity({40, 0, 0});
        sk::Ref<sk::GameObject> ref(bullet);
        // Eight frames at 40 m/s are over 5 m, far more than the 1 m to the arm, so the bullet has
        // had time to reach it.
        world.RunFrames(8);
        if (shooter == player) {
            EXPECT_EQ(Health(player)->Health(), 100);
            EXPECT_TRUE(ref);  // the contact is ignored and the bullet flies on
            EXPECT_FALSE(init->usedUp());
            // It is still flying and would otherwise be about during the second shot.
            world.Destroy(bullet);
        } else {
            // 100 - 9 = 91: an arm adds nothing to the bullet's damage, unlike a head.
            EXPECT_EQ(Health(player)->Health(), 91);
        }
        world.RunFrames(1);
    }
}

TEST_F(ShootingTest, AfterTheRoundBulletsPassWithoutEffect) {
    sk::GameObject* b = Spawn({-10, 0.05f, 0});
    StartRound();
    // GameStarted stays true, so it is GameOver alone that takes the effect from the bullet.
    world.assets().Find<BoolValue>("GameOver")->Value = true;
    const sk::Vector3 at = Body(b, "Pelvis/Chest")->position();
    sk::GameObject* bullet =
        world.Instantiate(world.assets().FindTemplate("bullets/Bullet"), {at.x - 1.5f, at.y, 0}, sk::Quaternion(1, 0, 0, 0));
    bullet->GetComponent<BulletInitializer>()->bulletDamage = 30;
    bullet->GetComponent<BulletInitializer>()->bulletRigid->setVelocity({40, 0, 0});
    world.RunSeconds(0.3f);
    world.assets().Find<BoolValue>("GameOver")->Value = false;
    EXPECT_EQ(Health(b)->Health(), 100);
    // The bullet must not be spent by the contact, and therefore it is still there to be asked.
    EXPECT_FALSE(bullet->GetComponent<BulletInitializer>()->usedUp());
}

TEST_F(ShootingTest, HeadShotSparkJumpsToTheLatestHeadAndFollowsItThreeSeconds) {
    sk::GameObject* a = Spawn({-12, 0.05f, 0});
    sk::GameObject* b = Spawn({-6, 0.05f, 0});
    StartRound();
    auto* spark = world.CreateGameObject("Spark")->AddComponent<HeadShotParticle>();
    sk::Transform* first = a->transform()->Find("Pelvis/Chest/Head");
    sk::Transform* second = b->transform()->Find("Pelvis/Chest/Head");
    spark->OnParticleRequest(first);
    world.RunSeconds(1.0f);
    // The second request comes 1 second into the first and must start the three seconds afresh.
    spark->OnParticleRequest(second);
    world.RunSeconds(2.5f);
    // 3.5 seconds after the first request but 2.5 after the second: still running shows that the
    // time is counted from the latest one. The 0.7 seconds below bring it to 3.2, past the end.
    EXPECT_TRUE(spark->running());
    EXPECT_LT(glm::length(spark->transform()->position() - second->position()), 1e-3f);
    world.RunSeconds(0.7f);
    EXPECT_FALSE(spark->running());
}

}  // namespace
}  // namespace game::testing
