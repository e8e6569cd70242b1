// Pickups, gun spawning, obstacles, knock-back, flashes and pulses, the ability readers, the
// auto-shoot switch and the victory gun, on the shipped content.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/abilities_reader.h"
#include "game/combat/auto_shoot_toggle.h"
#include "game/combat/blip_me.h"
#include "game/combat/destructable_object.h"
#include "game/combat/kill_feedback.h"
#include "game/combat/knock_back_handler.h"
#include "game/combat/pickup_handler.h"
#include "game/combat/pickup_spawner.h"
#include "game/combat/shield_handler.h"
#include "game/combat/spawn_win_gun.h"
#include "game/combat/weapon_blip.h"
#include "game/combat/weapon_list.h"
#include "game/combat/weapon_settings.h"
#include "game/combat/weapon_spawn_system.h"
#include "game/core/curve_reader.h"
#include "game/core/game_event.h"
#include "game/core/the_player.h"
#include "game/economy/selected_material_setter.h"
#include "game/economy/shop_item.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {

// Gives a fighter ability numbers a test can pick. The overloads that take a level ignore it and
// return the same fields, so the result does not depend on progress or curves. A test that sets
// one field keeps the plain value of the other: no damage bonus, 100 health.
class FixedAbilities : public sk::Component, public IAbilityReader {
    SK_OBJECT(FixedAbilities, sk::Component)
public:
    float damage = 0;
    int32_t health = 100;
    float GetMyDamage() override { return damage; }
    int32_t GetMyHealth() override { return health; }
    int32_t GetMyMoney() override { return 0; }
    float GetMyDamage(int32_t) override { return damage; }
    int32_t GetMyHealth(int32_t) override { return health; }
    int32_t GetMyMoney(int32_t) override { return 0; }
};
SK_REFLECT(FixedAbilities) {}

// Records what a hazard asks of it. CanKnock answers true once MyAction has run, and nothing here
// sets it back, so the first touch finds false and a second touch finds true. The hazard test
// relies on that to check that a body already thrown is not pushed again.
class TestKnockable : public sk::Component, public IKnockable {
    SK_OBJECT(TestKnockable, sk::Component)
public:
    sk::Ref<sk::Rigidbody> body;
    bool knocking = false;
    // Starts below zero so that a hazard which did not call MyAction cannot pass for one that
    // handed over a real duration.
    float lastDuration = -1;
    sk::Rigidbody* GetMyRigidBody() override { return body.get(); }
    void MyAction(float duration) override {
        lastDuration = duration;
        knocking = true;
    }
    bool CanKnock() override { return knocking; }
};
SK_REFLECT(TestKnockable) {}

// Stands for whoever gave the opponent its place in the round.
class TestRoundSlot : public sk::Component, public IRoundSlot {
    SK_OBJECT(TestRoundSlot, sk::Component)
public:
    int32_t slot = 0;
    int32_t RoundSlot() const override { return slot; }
};
SK_REFLECT(TestRoundSlot) {}

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own. The
// second unnamed namespace at the end of the file can use it because both are the same namespace
// within one source file.
class CombatExtras : public CombatFixture {};

TEST_F(CombatExtras, PickupsGiveTheirKindToTheFirstLivingFighter) {
    sk::GameObject* f = Spawn({-12, 0.05f, 0});
    StartRound();
    HealthHandler* h = Health(f);
    auto* coins = world.assets().Find<IntValue>("Coins");
    struct Case {
        PickupType kind;
        int armourBefore, healthBefore;
        int armourAfter, healthAfter, coinsGained;
        bool shield;
    };
    // The rows pin both the gains and the ceilings. Health 40 goes to 75, a gain of 35, while 90
    // stops at 100 instead of reaching 125. Armour 80 stops at 100 and is the one row that raises
    // the shield. Money adds 25 coins and leaves health and armour as they were.
    const Case cases[] = {
        {PickupType::Armor, 80, 100, 100, 100, 0, true},
        {PickupType::Health, 0, 90, 0, 100, 0, false},
        {PickupType::Health, 0, 40, 0, 75, 0, false},
        {PickupType::Money, 0, 100, 0, 100, 25, false},
    };
    for (const Case& c : cases) {
        h->Armor(c.armourBefore);
        h->Health(c.healthBefore);
        f->GetComponentInChildren<ShieldHandler>()->DeactivateShield();
        // The armour is written again after the shield is put down, so the row starts from its own
        // number even if that clears the armour, as a shield running out does at the end of this
        // test.
        h->Armor(c.armourBefore);
        // Coins carry over from row to row, so each row compares the gain and not the total.
        const int coinsBefore = coins->Value;
        // The pickup appears well away from the fighter, so the touch that counts is the one built
        // by hand below and not a meeting in the physics.
        sk::GameObject* p = world.Instantiate(world.assets().FindTemplate("pickups/BonusPickup"), {5, 20, 0},
                                              sk::Quaternion(1, 0, 0, 0));
        world.RunFrames(1);
        auto* handler = p->GetComponent<PickupHandler>();
        // The kind is forced here, after the pickup has had its first frame, so that each row
        // tests the kind it names.
        handler->ShowKind(c.kind);
        EXPECT_TRUE(p->transform()->Find(c.kind == PickupType::Health ? "Health" : c.kind == PickupType::Armor ? "Armor" : "Money")
                        ->gameObject()
                        ->activeSelf());
        sk::Collision touch;
        // The touching object is a body part, not the fighter's root, so the handler has to find
        // its way from the limb to the fighter's health.
        touch.gameObject = f->transform()->Find("Pelvis")->gameObject();
        handler->OnCollisionEnter(touch);
        EXPECT_EQ(h->Armor(), c.armourAfter);
        EXPECT_EQ(h->Health(), c.healthAfter);
        EXPECT_EQ(coins->Value - coinsBefore, c.coinsGained);
        auto* shield = f->GetComponentInChildren<ShieldHandler>();
        EXPECT_EQ(shield->myElements->activeSelf(), c.shield);
        const sk::Ref<sk::GameObject> pickup = p;  // p itself is freed once the pickup is gone
        world.RunFrames(1);
        // Passes in either of two states: the reference has gone empty because the object is
        // freed, or the object is still there but already marked for destruction.
        EXPECT_FALSE(pickup && !pickup->destroyRequested());
    }
    // The shield of the armour case runs out after its time and takes the armour with it.
    h->Armor(60);
    // The shield is given 0.5 seconds. After 0.3 it still stands with armour 60; after 0.7 in all
    // it is down and the armour is 0, although no damage was dealt.
    f->GetComponentInChildren<ShieldHandler>()->ActivateShield(0.5f);
    world.RunSeconds(0.3f);
    EXPECT_EQ(h->Armor(), 60);
    world.RunSeconds(0.4f);
    EXPECT_EQ(h->Armor(), 0);
    EXPECT_FALSE(f->GetComponentInChildren<ShieldHandler>()->myElements->activeSelf());
}

TEST_F(CombatExtras, DeadFightersAndScenerySkipAPickupAndAFighterLeavesAtMostOne) {
    sk::GameObject* f = Spawn({-12, 0.05f, 0});
    StartRound();
    sk::GameObject* p =
        world.Instantiate(world.assets().FindTemplate("pickups/BonusPickup"), {5, 20, 0}, sk::Quaternion(1, 0, 0, 0));
    world.RunFrames(1);
    // The damage is far more than the fighter's health, so the touch that follows comes from a
    // dead body part and must leave the pickup in place.
    Health(f)->Damage(1000, nullptr);
    sk::Collision touch;
    touch.gameObject = f->transform()->Find("Pelvis")->gameObject();
    p->GetComponent<PickupHandler>()->OnCollisionEnter(touch);
    world.RunFrames(1);
    sk::Collision scenery;
    scenery.gameObject = world.FindObjectOfType<sk::BoxCollider>()->gameObject();
    p->GetComponent<PickupHandler>()->OnCollisionEnter(scenery);
    world.RunFrames(1);
    EXPECT_TRUE(p->alive() && !p->destroyRequested());
    // The untouched pickup is removed and a frame is run before the spawner is tried, because the
    // last check counts every pickup in the world and would otherwise count this one too.
    world.Destroy(p);
    world.RunFrames(1);
    auto* spawner = f->GetComponent<PickupSpawner>();
    // The death call is repeated on one fighter. However many times it comes, exactly one pickup
    // may exist afterwards, so the spawner has to remember that it has already dropped one.
    for (int i = 0; i < 60; ++i) spawner->OnDiedSpawnPickup();
    world.RunFrames(1);
    EXPECT_TRUE(spawner->spawned());
    EXPECT_EQ(world.FindObjectsOfType<PickupHandler>().size(), 1u);
}

TEST_F(CombatExtras, SpawnerNumbersTheListAndSwapsPlacedGunsForUnlockedOnes) {
    auto* list = world.assets().Find<WeaponList>("WeaponList");
    const size_t last = list->weapons.size() - 1;
    // Unlocks the first, third and last guns and locks the rest. The later check for three
    // unlocked guns needs a list of at least four; with three entries the last would be the third
    // and only two would be unlocked.
    for (size_t i = 0; i < list->weapons.size(); ++i) list->SettingsOf(i)->unlocked = (i == 0 || i == 2 || i == last);
    std::vector<sk::Vector3> places;
    // The places are noted before the spawner exists, since it replaces the placed guns once it
    // runs and their objects cannot be asked afterwards.
    for (BulletShootHandler* g : world.FindObjectsOfType<BulletShootHandler>()) places.push_back(g->transform()->position());
    ASSERT_GE(places.size(), 4u);
    sk::GameObject* host = world.CreateGameObject("Spawner");
    auto* spawner = host->AddComponent<WeaponSpawnSystem>();
    spawner->weaponList = list;
    world.RunFrames(2);
    for (size_t i = 0; i < list->weapons.size(); ++i) EXPECT_EQ(list->SettingsOf(i)->weapon_Id, static_cast<int>(i));
    ASSERT_EQ(spawner->unlockedGuns().size(), 3u);
    // The unlocked guns keep the order of the list: with places 0, 2 and the last unlocked, the
    // second entry is the gun from place 2.
    EXPECT_EQ(spawner->unlockedGuns()[1].get(), list->weapons[2].get());
    const std::set<std::string> unlockedKinds = {list->SettingsOf(0)->name(), list->SettingsOf(2)->name(),
                                                 list->SettingsOf(last)->name()};
    const auto guns = world.FindObjectsOfType<InitializeWeaponToShoot>();
    ASSERT_EQ(guns.size(), places.size());
    for (InitializeWeaponToShoot* g : guns) {
        const std::string& s = g->weaponConfigurationSettings->name();
        EXPECT_EQ(unlockedKinds.count(s), 1u) << s;
        bool atAPlace = false;
        // The flag gathers matches over all the noted places, so a gun may stand at any of them.
        // The small tolerance allows for rounding in the positions.
        for (const sk::Vector3& p : places) atAPlace |= glm::length(p - g->transform()->position()) < 1e-3f;
        EXPECT_TRUE(atAPlace);
    }
    // Every unlocked gun turns up among the guns dropped in during the round, the list's last too.
    std::set<std::string> dropped;
    // The number of drops makes a miss by bad luck negligible. If the three guns were drawn
    // evenly, a given one would be absent from all 60 with a chance of (2/3)^60, about 3 in 100
    // billion.
    for (int drop = 0; drop < 60; ++drop) {
        const auto before = world.FindObjectsOfType<InitializeWeaponToShoot>();
        spawner->SpawnOneWeapon();
        const auto now = world.FindObjectsOfType<InitializeWeaponToShoot>();
        ASSERT_EQ(now.size(), before.size() + 1);
        // The new gun is the one whose pointer was not in the earlier list. The size check above
        // makes sure that exactly one more gun exists before the lists are compared.
        for (InitializeWeaponToShoot* g : now)
            if (std::find(before.begin(), before.end(), g) == before.end())
                dropped.insert(g->weaponConfigurationSettings->name());
    }
    EXPECT_EQ(dropped, unlockedKinds);
}

// During onboarding a new gun comes down near the player's fighter: the one marked ThePlayer,
// even with another object wearing the player's tag far off the arena.
TEST_F(CombatExtras, OnboardingGunsComeDownAroundTheMarkedPlayer) {
    const sk::Vector3 player{-12, 1, 0};
    world.CreateGameObject("Fighter")->AddComponent<ThePlayer>()->transform()->setPosition(player);
    sk::GameObject* decoy = world.CreateGameObject("Decoy");
    decoy->setTag("Player");
    // So far away that following the tag would put the average more than 500 units from the marked
    // fighter, well past the limit of 8 checked below.
    decoy->transform()->setPosition({400, 400, 0});
    auto* onboarding = world.assets().Find<IntValue>("Onboarding");
    ASSERT_NE(onboarding, nullptr);
    onboarding->Value = 0;
    auto* spawner = world.CreateGameObject("Spawner")->AddComponent<WeaponSpawnSystem>();
    spawner->onboarding = onboarding;
    std::set<std::pair<float, float>> places;
    sk::Vector3 sum(0);
    constexpr int kDraws = 40;
    // The points vary from draw to draw, so the test looks at the group: at least 20 of the 40
    // must differ, which rules out one fixed point, and their average must lie within 8 units of
    // the player. A single draw may land further out.
    for (int i = 0; i < kDraws; ++i) {
        const sk::Vector3 at = spawner->NavMeshSamplePoint();
        places.insert({at.x, at.y});
        sum += at;
    }
    EXPECT_GE(places.size(), kDraws / 2u) << "drawn around a point, not the one fallback";
    EXPECT_LT(glm::length(sum / float(kDraws) - player), 8.0f);
}

TEST_F(CombatExtras, ObstacleBreaksOnItsLastHit) {
    auto* broken = world.assets().Find<GameEvent>("OnObstacleDestroyed");
    int raised = 0;
    // The handler writes to raised by reference. Since raised is declared first, it is destroyed
    // after this connection when the test ends.
    const sk::Connection counting = broken->OnRaise.Add([&] { ++raised; });
    sk::GameObject* crate = world.Instantiate(world.assets().FindTemplate("obstacles/Crate"), {-12, 3, 0},
                                              sk::Quaternion(1, 0, 0, 0));
    world.RunFrames(1);
    EXPECT_EQ(crate->name().size(), 5u);
    EXPECT_NE(crate->name(), "99999");
    auto* obstacle = crate->GetComponent<DestructableObject>();
    const int hits = static_cast<int>(obstacle->health);
    // This reference goes empty when the crate is freed, so it can be tested at the end, when the
    // plain pointer must no longer be used.
    sk::Ref<sk::GameObject> ref(crate);
    // Takes one point at a time and stops one short. A crate with 3 health gets two hits here and
    // must still stand, with no event raised.
    for (int i = 0; i < hits - 1; ++i) obstacle->HitMe(1);
    world.RunSeconds(0.3f);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(ref);
    // A real bullet takes the last point.
    sk::GameObject* bullet =
        world.Instantiate(world.assets().FindTemplate("bullets/Bullet"), {-12, 1.5f, 0}, sk::Quaternion(1, 0, 0, 0));
    // Far more damage than the single point left, yet the event must be raised just once.
    bullet->GetComponent<BulletInitializer>()->bulletDamage = 50;
    // The bullet starts 1.5 units below the crate's centre and flies up at 40 units a second, so
    // it needs less than 0.04 seconds to get there.
    bullet->GetComponent<BulletInitializer>()->bulletRigid->setVelocity({0, 40, 0});
    world.RunFrames(6);
    EXPECT_EQ(raised, 1);
    // The event is checked first and the object only after this wait, so the crate need not vanish
    // in the same frame as it breaks.
    world.RunSeconds(0.15f);
    EXPECT_FALSE(ref);
}

TEST_F(CombatExtras, HazardThrowsAFighterBackFromWhereItWasTouched) {
    sk::GameObject* f = Spawn({-12, 0.05f, 0});
    StartRound();
    auto* k = f->AddComponent<TestKnockable>();
    k->body = Body(f, "Pelvis");
    // The bar hangs 40 units up, away from the fighter, so the throw comes only from the collision
    // built below.
    sk::GameObject* bar = world.Instantiate(world.assets().FindTemplate("obstacles/SpikeBar"), {0, 40, 0},
                                            sk::Quaternion(1, 0, 0, 0));
    auto* hazard = bar->GetComponent<KnockBackHandler>();
    hazard->knockBackForce = 5;
    const sk::Vector3 pelvis = k->body->position();
    sk::Collision touch;
    touch.gameObject = f->transform()->Find("Pelvis/LeftThigh")->gameObject();
    // The contact lies 2 units to the left of the pelvis and 0.3 off in depth. The push runs from
    // the contact to the body, drops the depth and scales with distance: 2 times force 5 gives the
    // expected speed of 10 along x. A direction of unit length would give 5.
    touch.contacts.push_back({pelvis + sk::Vector3(-2, 0, 0.3f), {1, 0, 0}});
    hazard->OnCollisionEnter(touch);
    EXPECT_FLOAT_EQ(k->lastDuration, hazard->knockBackDuration);
    EXPECT_NEAR(k->body->velocity().x, 10, 1e-3f);
    EXPECT_NEAR(k->body->velocity().z, 0, 1e-6f);
    // Already knocked back: left alone.
    k->body->setVelocity({0, 0, 0});
    hazard->OnCollisionEnter(touch);
    EXPECT_EQ(k->body->velocity(), sk::Vector3(0));
}

TEST_F(CombatExtras, HitFlashFadesBackAndDeathLookStays) {
    sk::GameObject* f = Spawn({-12, 0.05f, 0});
    StartRound();
    auto* blip = f->GetComponent<BlipMe>();
    ASSERT_TRUE(blip->ready());
    auto* chest = f->transform()->Find("Pelvis/Chest")->gameObject()->GetComponent<sk::MeshRenderer>();
    // A copy of the colour, taken before the first hit, so the later checks compare against the
    // look the fighter began with and not against a material that may change meanwhile.
    const sk::Color start = chest->drawnMaterial()->color;
    Health(f)->Damage(10, nullptr);
    world.RunFrames(2);
    const sk::Color mid = chest->drawnMaterial()->color;
    EXPECT_GT(mid.r + mid.g + mid.b, start.r + start.g + start.b);  // toward white
    world.RunSeconds(0.3f);
    EXPECT_EQ(chest->drawnMaterial()->color, start);
    Health(f)->Damage(1000, nullptr);
    world.RunSeconds(0.6f);
    EXPECT_EQ(chest->drawnMaterial()->color, world.assets().Find<sk::Material>("DeathLook")->color);
}

// A suit bought or a roster colour given after the flash took its copies is what every later
// flash fades back to, however many hits come and whether or not a flash is running.
TEST_F(CombatExtras, ALookAppliedAfterTheRoundStartsSurvivesItsHitFlashes) {
    sk::GameObject* f = Spawn({-12, 0.05f, 0});
    StartRound();
    ASSERT_TRUE(f->GetComponent<BlipMe>()->ready());
    auto* chest = f->transform()->Find("Pelvis/Chest")->gameObject()->GetComponent<sk::MeshRenderer>();
    sk::Material red;
    red.color = sk::Color{0.8f, 0.1f, 0.1f, 1};
    sk::Material green;
    green.color = sk::Color{0.1f, 0.7f, 0.2f, 1};
    auto* setter = f->AddComponent<SelectedMaterialSetter>();
    IntValue selected;
    setter->selectedColor = &selected;
    setter->myMeshRenderers.emplace_back(chest);
    ShopItem item;
    item.ID = 3;
    // The item's number equals the selected one, which is what lets SetMaterial put its material
    // on the fighter. The item numbered 7 further down fails that match.
    selected.Value = 3;
    struct Case {
        const char* when;
        sk::Material* look;
        bool duringAFlash;
    };
    for (const Case& c : {Case{"between hits", &red, false}, Case{"in the middle of a flash", &green, true}}) {
        SCOPED_TRACE(c.when);
        if (c.duringAFlash) {
            // Starts a flash and stops two frames in, so the new look arrives while the chest is
            // still on its way back. The flash must then end on the new colour and not on the one
            // it started from.
            Health(f)->Damage(1, nullptr);
            world.RunFrames(2);
        }
        item.itemMat = c.look;
        setter->SetMaterial(&item);
        world.RunSeconds(0.3f);
        EXPECT_EQ(chest->drawnMaterial()->color, c.look->color);
        // Hits twice, so a fade that is right once but falls back to an older copy on the next hit
        // is caught. Each hit costs one point, five in the whole test, which keeps the death look
        // out of it.
        for (int hit = 0; hit < 2; ++hit) {
            Health(f)->Damage(1, nullptr);
            world.RunSeconds(0.3f);
            EXPECT_EQ(chest->drawnMaterial()->color, c.look->color) << "after hit " << hit;
        }
    }
    // An item that is not the selected colour (one of another page, numbered on from this one's)
    // leaves the suit alone, whatever material it carries.
    ShopItem other;
    other.ID = 7;
    other.itemMat = &red;
    setter->SetMaterial(&other);
    world.RunSeconds(0.3f);
    // Green is the look left by the last case, so it is what the refused item must leave in place.
    EXPECT_EQ(chest->drawnMaterial()->color, green.color);
}

TEST_F(CombatExtras, GunPulsesFromTheShotThatFindsTheClipLowAndFadesWhenEmpty) {
    sk::GameObject* a = Spawn({-13, 0.05f, 0}, true);
    sk::GameObject* b = Spawn({-9, 0.05f, 0});
    StartRound();
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    world.RunFrames(1);
    auto* shooter = gun->GetComponent<BulletShootHandler>();
    auto* blip = gun->GetComponentInChildren<WeaponBlip>();
    // Both numbers are set after the gun has had its first frame, so the shots are counted against
    // the test's own clip and limit.
    shooter->clipSize = 12;
    blip->clipCriteria = 5;
    for (int shot = 1; shot <= 12; ++shot) {
        a->GetComponent<TestShooterInput>()->Fire();
        // The pulse depends on the rounds a shot finds, not on those it leaves. Shot 8 finds 5 of
        // 12, which is not below the limit of 5; shot 9 finds 4 and starts the pulse. Shot 12
        // empties the clip and ends it.
        EXPECT_EQ(blip->blip(), shot >= 9 && shot < 12) << shot;
        world.RunFrames(1);
    }
}

// The reader finds the slot on its own object when it starts; without one it fights as slot 0.
TEST(AiAbilityLevels, FollowTheVictoriesBySlot) {
    struct Case {
        int slot, victories, damageLevel, healthLevel, wantDamage, wantHealth;
    };
    // Lies outside the slots used in the table and means that no slot component is added at all.
    constexpr int kNoSlot = -100;
    // Slot 0 and slot 5 keep the player's levels. Slot 1 with 7 victories raises both by 5, from 4
    // and 2 to 9 and 7, and with -9 victories both come out at 0, not below. Slot 2 with 12
    // victories changes nothing; with 1 it turns 4 into 5 and 3 into 4 but leaves 2 at 2, so the
    // rise is not one fixed step.
    const Case cases[] = {{0, 7, 4, 2, 4, 2},  {1, 7, 4, 2, 9, 7},  {2, 12, 4, 2, 4, 2}, {2, 1, 4, 2, 5, 2},
                          {2, 1, 4, 3, 5, 4},  {1, -9, 2, 1, 0, 0}, {5, 9, 3, 3, 3, 3},  {kNoSlot, 7, 4, 2, 4, 2}};
    sk::World world;
    for (const Case& c : cases) {
        // Each row makes its own values, readers and opponent. The opponents of earlier rows stay
        // in the world but point at their own values, so they do not disturb the row being
        // checked.
        auto* damageLevel = world.assets().Create<IntValue>("DamageLevel");
        auto* healthLevel = world.assets().Create<IntValue>("HealthLevel");
        auto* wins = world.assets().Create<IntValue>("Wins");
        damageLevel->Value = c.damageLevel;
        healthLevel->Value = c.healthLevel;
        wins->Value = c.victories;
        auto* d = world.assets().Create<CurveReader>("D");
        auto* h = world.assets().Create<CurveReader>("H");
        d->level = damageLevel;
        h->level = healthLevel;
        sk::GameObject* opponent = world.CreateGameObject("Opponent");
        // The slot has to be on the object before the frame below, because the reader looks for it
        // when it starts.
        if (c.slot != kNoSlot) opponent->AddComponent<TestRoundSlot>()->slot = c.slot;
        auto* reader = opponent->AddComponent<aiAbilityReader>();
        reader->Damage = d;
        reader->Health = h;
        reader->currentVictories = wins;
        world.RunFrames(1);
        EXPECT_EQ(reader->difficultyLevelDmg(), c.wantDamage) << c.slot << " " << c.victories;
        EXPECT_EQ(reader->difficultyLevelHP(), c.wantHealth) << c.slot << " " << c.victories;
    }
}

TEST_F(CombatExtras, HolderBonusIsAddedOnceToEveryBulletAndStartHealthComesFromTheReader) {
    sk::GameObject* a = Spawn({-13, 0.05f, 0});
    sk::GameObject* b = Spawn({-9, 0.05f, 0});
    // The fixed reader stands first, so the fighters' own curve readers are not asked.
    for (sk::GameObject* f : {a, b}) world.Destroy(f->GetComponent<AbilitiesReader>());
    // A frame passes so that the destroyed readers are gone before the fixed ones are added.
    world.RunFrames(1);
    auto* bonus = a->AddComponent<FixedAbilities>();
    // Chosen to tell cutting from rounding: 4.9 must add 4 to the whole-number bullet damage,
    // where rounding would add 5.
    bonus->damage = 4.9f;
    b->AddComponent<FixedAbilities>()->health = 140;
    // The round starts only after both fixed readers are in place, since the fighter's start
    // health is taken from them; 140 differs from the default of 100, so the source is clear.
    StartRound();
    EXPECT_EQ(Health(b)->startHealth(), 140);
    Face(a, b);
    sk::GameObject* gun = Arm(a, "guns/Pistol");
    const int base = world.assets().Find<WeaponSettings>("Gun_Settings")->bulletDamage;
    EXPECT_EQ(gun->GetComponent<BulletShootHandler>()->bulletDamage, base + 4);
    a->GetComponent<TestShooterInput>()->Fire();
    const auto bullets = InFlight();
    ASSERT_EQ(bullets.size(), 1u);
    // The bullet carries the same sum as the gun. If the bonus were added again when firing, it
    // would read base + 8.
    EXPECT_EQ(bullets[0]->bulletDamage, base + 4);
}

TEST_F(CombatExtras, AutoShootSwitchFlipsAndComesBack) {
    sk::GameObject* host = world.CreateGameObject("Switch");
    sk::GameObject* knob = world.CreateGameObject("Knob", host->transform());
    auto* rect = knob->AddComponent<sk::RectTransform>();
    rect->setAnchoredPosition({40, 0});
    auto* toggle = host->AddComponent<AutoShootToggle>();
    toggle->background = host->AddComponent<sk::Image>();
    toggle->toggle = knob->AddComponent<sk::Image>();
    toggle->autoShoottoggle = world.assets().Find<BoolValue>("AutoShoot");
    world.RunFrames(1);
    // The rest of the test counts on the shipped switch starting on; the flips below would
    // otherwise be read the wrong way round.
    EXPECT_TRUE(toggle->autoShoottoggle->Value);
    toggle->OnAutoShootToggle();
    EXPECT_FALSE(toggle->autoShoottoggle->Value);
    // Switching mirrors the knob about its anchor, so x goes from 40 to -40 and back to 40 on the
    // second call.
    EXPECT_EQ(rect->anchoredPosition().x, -40);
    EXPECT_EQ(toggle->background->color, (sk::Color{0.5f, 0.5f, 0.5f, 1}));
    toggle->OnAutoShootToggle();
    EXPECT_TRUE(toggle->autoShoottoggle->Value);
    EXPECT_EQ(rect->anchoredPosition().x, 40);
    EXPECT_EQ(toggle->background->color, (sk::Color{0, 1, 1, 1}));
}

TEST_F(CombatExtras, VictoryGunIsTheListedGunReadyInPlace) {
    auto* id = world.assets().Find<IntValue>("VictoryWeaponId");
    sk::GameObject* host = world.CreateGameObject("WinGun");
    host->transform()->setPosition({1, 2, 0});
    auto* win = host->AddComponent<SpawnWinGun>();
    win->weapons = world.assets().Find<WeaponList>("WeaponList");
    win->winWeaponId = id;
    // Set before the first frame, in which the component reads the number and creates the gun.
    // Number 2 is the third gun of the list, the shotgun.
    id->Value = 2;
    world.RunFrames(1);
    ASSERT_NE(win->spawned(), nullptr);
    EXPECT_EQ(win->spawned()->GetComponent<InitializeWeaponToShoot>()->weaponConfigurationSettings->name(),
              "Shotgun_Settings");
    EXPECT_TRUE(win->spawned()->GetComponent<InitializeWeaponToShoot>()->weaponAttached());
    EXPECT_EQ(win->spawned()->transform()->parent(), host->transform());
}

// The win scene shows the gun the player held last: each of the player's pickups names it by its
// place in the weapon list, and an opponent's pickup leaves it alone.
TEST_F(CombatExtras, ThePlayersPickupsNameTheVictoryGunAndOpponentsPickupsDoNot) {
    auto* list = world.assets().Find<WeaponList>("WeaponList");
    world.CreateGameObject("Spawner")->AddComponent<WeaponSpawnSystem>()->weaponList = list;  // numbers the list
    sk::GameObject* player = Spawn({-12, 0.05f, 0}, true);
    sk::GameObject* bot = Spawn({-6, 0.05f, 0});
    StartRound();
    auto* id = world.assets().Find<IntValue>("VictoryWeaponId");
    // Matches no place in the list, so the player's first pickup has to write the number for the
    // check to pass.
    id->Value = -1;
    struct Pickup {
        sk::GameObject* by;
        const char* gun;
        int idAfter;
    };
    // The order alternates so that each opponent's pickup follows one by the player. The opponent
    // takes a different gun from the player's last one, so a wrong write would change the number:
    // it must stay 2 after the first and 1 after the second.
    for (const Pickup& p : {Pickup{player, "guns/Shotgun", 2}, Pickup{bot, "guns/SMG", 2}, Pickup{player, "guns/SMG", 1},
                            Pickup{bot, "guns/Pistol", 1}}) {
        SCOPED_TRACE(std::string(p.by == player ? "player takes " : "opponent takes ") + p.gun);
        // Both fighters are armed twice. The gun from the earlier turn is destroyed and the hand
        // is told it is empty before the next one is given; on the first turn there may be no gun
        // to destroy.
        if (sk::GameObject* held = p.by->GetComponentInChildren<WeaponAttachHandler>()->heldWeapon()) world.Destroy(held);
        p.by->GetComponentInChildren<WeaponAttachHandler>()->WeaponDepleted();
        Arm(p.by, p.gun);
        EXPECT_EQ(id->Value, p.idAfter);
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(CombatExtras, KillPraiseShowsOneOfItsWordsAndPlaysAgainOnTheNextKill) {
    sk::GameObject* host = world.CreateGameObject("Praise");
    auto* text = host->AddComponent<sk::Text>();
    auto* animator = host->AddComponent<sk::Animator>();
    animator->clips.emplace_back(world.assets().Find<sk::AnimationClip>("KillPraisePop"));
    // Switched off first, so finding it enabled after the kill shows that the praise turned it on.
    animator->setEnabled(false);
    auto* praise = host->AddComponent<KillFeedback>();
    praise->feedbackText = text;
    praise->textAnimator = animator;
    praise->feedbackWords = {"Boom!", "Wow!"};
    world.RunFrames(1);
    praise->OnKillfeedback();
    EXPECT_TRUE(text->text == "Boom!" || text->text == "Wow!") << text->text;
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->isPlaying());
    world.RunSeconds(0.5f);
    // Notes how far the pop has run after half a second. One frame after the second kill the time
    // must be smaller than this, which can only happen if the clip went back to its start; a clip
    // left running would be at or past it.
    const float played = animator->time();
    praise->OnKillfeedback();
    world.RunFrames(1);
    EXPECT_LT(animator->time(), played);  // from the start again
}

}  // namespace
}  // namespace game::testing
