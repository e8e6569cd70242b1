/*
 * Checks what a copy takes from its source, for templates and for live objects. The fixture builds
 * a small template tree beside one live player; the tests copy it with Instantiate and then
 * examine references, placement, hook order and object counts. References to something inside the
 * copied tree must point to its counterpart in the copy, and those to anything outside must stay
 * as they are. Later tests copy a live object, through both the object and the component form, and
 * try a source that has already been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/world_internal.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

// Compares by distance, so small errors on several axes count together against the one tolerance.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": " << a.x << "," << a.y << "," << a.z << " vs " << b.x
                                                  << "," << b.y << "," << b.z;
}

// A quaternion and its negation describe the same rotation, so the dot product may be 1 or -1; the
// absolute value accepts both.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, const char* what) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << what;
}

// A template made in code: Gun > Barrel > Muzzle, and a disabled Sight that is inactive.
class Instantiating : public CoreTest {
protected:
    // The parts are created through WorldAccess instead of Make, which is what sets them apart as
    // templates. The player comes from Make and is the single live object, standing in for
    // anything outside the tree.
    Instantiating() {
        player = Make("Player");
        gun = internal::WorldAccess::CreateObject(world, "Gun", nullptr);
        barrel = internal::WorldAccess::CreateObject(world, "Barrel", nullptr);
        muzzle = internal::WorldAccess::CreateObject(world, "Muzzle", nullptr);
        sight = internal::WorldAccess::CreateObject(world, "Sight", nullptr);
        barrel->transform()->SetParent(gun->transform(), false);
        muzzle->transform()->SetParent(barrel->transform(), false);
        sight->transform()->SetParent(gun->transform(), false);
        sight->SetActive(false);
        gun->setTag("Weapon");
        gun->setLayer(9);
        barrel->transform()->setLocalPosition({0, 0, 1});
        muzzle->transform()->setLocalPosition({0, 0, 0.5f});
        barrel->transform()->setLocalScale({1, 1, 2});

        gunProbe = gun->AddComponent<HookProbe>();
        gunProbe->value = 42;
        gunProbe->target = muzzle;                       // inside: remapped
        gunProbe->crate = barrel->AddComponent<TestCrate>();  // inside, a component: remapped
        // Mixes references inside and outside the tree in one list, so remapping has to be decided
        // element by element.
        gunProbe->points = {muzzle->transform(), player->transform(), sight->transform()};
        // Not the health a new crate starts with, so finding 3 in a copy proves that the value was
        // copied.
        barrel->GetComponent<TestCrate>()->health = 3;
        HookProbe* outward = muzzle->AddComponent<HookProbe>();
        outward->target = player;  // outside: kept
        HookProbe* off = barrel->AddComponent<HookProbe>();
        off->setEnabled(false);
        sight->AddComponent<HookProbe>();
        // Empties the log so that the tests see just the hooks they cause themselves.
        TakeLog();
    }

    // Plain pointers are enough, as no test destroys the player and a request to destroy a
    // template is ignored.
    GameObject* player;
    GameObject *gun, *barrel, *muzzle, *sight;
    HookProbe* gunProbe;
};

TEST_F(Instantiating, TemplatePartsNeverWakeAndAreNotFound) {
    world.RunFrames(2);
    EXPECT_EQ(TakeLog(), (Lines{}));
    EXPECT_FALSE(world.Find("Gun"));
    EXPECT_FALSE(world.FindWithTag("Weapon"));
    EXPECT_EQ(world.FindObjectOfType<TestCrate>(), nullptr);
    // Counts the player alone: templates are left out.
    EXPECT_EQ(world.objectCount(), 1u);
    world.Destroy(gun);  // templates live for the whole run
    world.Step(1.0f / 60);
    EXPECT_TRUE(gun->alive());
}

TEST_F(Instantiating, CopyRemapsReferencesInsideAndKeepsThoseOutside) {
    // The quaternion is given with w first, so (1, 0, 0, 0) is no rotation.
    GameObject* copy = world.Instantiate(gun, {5, 0, 0}, Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, gun);
    Transform* cBarrel = copy->transform()->Find("Barrel");
    Transform* cMuzzle = copy->transform()->Find("Barrel/Muzzle");
    Transform* cSight = copy->transform()->Find("Sight");
    ASSERT_TRUE(cBarrel && cMuzzle && cSight);
    EXPECT_NE(cBarrel->gameObject(), barrel);
    EXPECT_EQ(copy->tag(), "Weapon");
    EXPECT_EQ(copy->layer(), 9);
    EXPECT_FALSE(cSight->gameObject()->activeSelf());

    auto* p = copy->GetComponent<HookProbe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, 42);
    // Compared with the copy's own muzzle, found by path. A reference still pointing into the
    // template would fail here.
    EXPECT_EQ(p->target.get(), cMuzzle->gameObject());
    EXPECT_EQ(p->crate.get(), cBarrel->gameObject()->GetComponent<TestCrate>());
    EXPECT_EQ(p->crate->health, 3);
    ASSERT_EQ(p->points.size(), 3u);
    EXPECT_EQ(p->points[0].get(), cMuzzle);
    EXPECT_EQ(p->points[1].get(), player->transform());
    EXPECT_EQ(p->points[2].get(), cSight);
    EXPECT_EQ(cMuzzle->gameObject()->GetComponent<HookProbe>()->target.get(), player);
    // The template is untouched.
    EXPECT_EQ(gunProbe->target.get(), muzzle);
    EXPECT_EQ(gunProbe->points[0].get(), muzzle->transform());
    // The player and the four parts of the copy.
    EXPECT_EQ(world.objectCount(), 5u);
}

TEST_F(Instantiating, CopyWakesAtOnceExceptDisabledComponentsAndInactiveParts) {
    world.Instantiate(gun, {0, 0, 0}, Quaternion(1, 0, 0, 0));
    Lines log = TakeLog();
    // The order goes from parent to child, and a probe gets its OnEnable before the next one's
    // Awake. Being disabled holds back OnEnable but not Awake, so Barrel appears once.
    EXPECT_EQ(log, (Lines{"Gun:Awake", "Gun:OnEnable", "Barrel:Awake", "Muzzle:Awake", "Muzzle:OnEnable"}))
        << "Barrel's probe is disabled and Sight is inactive";
    world.Step(1.0f / 60);
    // The hooks run in phases over all probes: both Starts come before the first Update, and both
    // Updates before the first LateUpdate.
    EXPECT_EQ(TakeLog(), (Lines{"Gun:Start", "Muzzle:Start", "Gun:Update", "Muzzle:Update", "Gun:LateUpdate",
                                "Muzzle:LateUpdate"}));
}

TEST_F(Instantiating, PositionRotationAndParent) {
    const Quaternion turn = QuaternionFromEuler({0, 90, 0});
    GameObject* a = world.Instantiate(gun, {1, 2, 3}, turn);
    ExpectNear(a->transform()->position(), {1, 2, 3}, "root");
    ExpectSameRotation(a->transform()->rotation(), turn, "root");
    // Barrel is 1 ahead of the gun, and turned 90 degrees about Y ahead is +X.
    ExpectNear(a->transform()->Find("Barrel")->position(), {2, 2, 3}, "barrel");
    // Muzzle is 0.5 ahead inside the barrel, which is stretched 2 along its Z.
    ExpectNear(a->transform()->Find("Barrel/Muzzle")->position(), {3, 2, 3}, "muzzle");

    GameObject* holder = Make("Holder");
    holder->transform()->setPosition({10, 0, 0});
    holder->transform()->setRotation(QuaternionFromEuler({0, 0, 90}));
    holder->transform()->setLocalScale({2, 2, 2});

    // The placement is in world space, so the holder's move, turn and scale must be undone to get
    // the local one. (1, 2, 3) less (10, 0, 0) is (-9, 2, 3); turned back about Z it is (2, 9, 3),
    // and halved it is (1, 4.5, 1.5).
    GameObject* b = world.Instantiate(gun, {1, 2, 3}, turn, holder->transform());
    EXPECT_EQ(b->transform()->parent(), holder->transform());
    ExpectNear(b->transform()->position(), {1, 2, 3}, "world position under a parent");
    ExpectSameRotation(b->transform()->rotation(), turn, "world rotation under a parent");
    EXPECT_EQ(b->scene(), holder->scene());

    // Without a placement the copy takes the source's local placement under the new parent.
    gun->transform()->setLocalPosition({0, 1, 0});
    // Here the holder does act on the copy: (0, 1, 0) is scaled to (0, 2, 0), turned to (-2, 0, 0)
    // and moved by (10, 0, 0), giving (8, 0, 0).
    GameObject* c = world.Instantiate(gun, holder->transform());
    EXPECT_EQ(c->transform()->parent(), holder->transform());
    ExpectNear(c->transform()->localPosition(), {0, 1, 0}, "local position under a parent");
    ExpectNear(c->transform()->position(), {8, 0, 0}, "world position: up turned to -X, scaled 2");
    EXPECT_EQ(holder->transform()->childCount(), 2);
}

TEST_F(Instantiating, LiveObjectCopyKeepsItsWorldPlacementAndNotItsRunState) {
    GameObject* group = Make("Group");
    group->transform()->setPosition({0, 10, 0});
    group->transform()->setRotation(QuaternionFromEuler({0, 90, 0}));
    HookProbe* enemy = MakeProbe("Enemy", group);
    enemy->transform()->setLocalPosition({0, 0, 2});
    GameObject* eye = Make("Eye", enemy->gameObject());
    enemy->target = eye;
    enemy->points = {group->transform()};
    enemy->value = 5;
    // Lets the source run a few frames, so that the zero update count expected of the copy differs
    // from the source's.
    world.RunFrames(3);
    TakeLog();

    // With no parent given, the copy becomes a root at the source's world placement. The group
    // turns (0, 0, 2) to (2, 0, 0) and adds (0, 10, 0), so the copy belongs at (2, 10, 0), not at
    // the local position.
    GameObject* copy = world.Instantiate(enemy->gameObject());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    ExpectNear(copy->transform()->position(), enemy->transform()->position(), "world position of the source");
    ExpectSameRotation(copy->transform()->rotation(), enemy->transform()->rotation(), "world rotation of the source");
    auto* p = copy->GetComponent<HookProbe>();
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->updates, 0) << "run-time state is not a field";
    EXPECT_EQ(p->target.get(), copy->transform()->Find("Eye")->gameObject());
    EXPECT_EQ(p->points[0].get(), group->transform()) << "the source's parent is outside the copy";
    EXPECT_EQ(TakeLog(), (Lines{"Enemy:Awake", "Enemy:OnEnable"}));

    // The typed form returns the copy's component of the same type.
    HookProbe* second = world.Instantiate(enemy, {0, 0, 0}, Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(second);
    EXPECT_NE(second, enemy);
    // The typed form copies the whole object, children included, and remaps references in the same
    // way.
    EXPECT_EQ(second->target.get(), second->transform()->Find("Eye")->gameObject());
}

TEST_F(Instantiating, DestroyedSourceGivesNothing) {
    GameObject* live = Make("Live");
    Ref<GameObject> ref = live;
    world.Destroy(live);
    world.Step(1.0f / 60);
    // The handle reads null once its object is gone, so this is a copy of a null source, and the
    // result is null instead of a failure.
    EXPECT_EQ(world.Instantiate(ref.get()), nullptr);
}

}  // namespace
}  // namespace sk::coretest
#include "engine/core/world_internal.h"
