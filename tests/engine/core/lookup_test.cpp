/*
 * Checks how components and objects are found: on one object, down and up its hierarchy, and
 * across a world. The fixture builds a small tree with inactive and disabled parts, and each test
 * compares lookups with the pointers kept from building it. Contracts such as IDamageable lie at
 * an offset inside a component, so expected pointers are cast to the contract before they are
 * compared. Creation order matters throughout, since it decides both which match comes first and
 * how lists are ordered.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

// Root (probe) > Middle (inactive, crate) > Leaf (crate); Root > Side (crate, disabled)
class Lookups : public CoreTest {
protected:
    // The crates are made in the order middle, leaf, side, and the expected lists rely on it.
    // Middle is switched off last and takes Leaf with it, while Side stays active with a disabled
    // crate. Both Root and Leaf carry the Player tag, so tag lookups can show the difference
    // activity makes.
    Lookups() {
        root = Make("Root");
        rootProbe = root->AddComponent<HookProbe>();
        middle = Make("Middle", root);
        middleCrate = middle->AddComponent<TestCrate>();
        leaf = Make("Leaf", middle);
        leafCrate = leaf->AddComponent<TestCrate>();
        side = Make("Side", root);
        sideCrate = side->AddComponent<TestCrate>();
        sideCrate->setEnabled(false);
        middle->SetActive(false);
        root->setTag("Player");
        leaf->setTag("Player");
    }
    GameObject *root, *middle, *leaf, *side;
    HookProbe* rootProbe;
    TestCrate *middleCrate, *leafCrate, *sideCrate;
};

TEST_F(Lookups, GetComponentFindsAContractInterface) {
    IDamageable* d = side->GetComponent<IDamageable>();
    ASSERT_EQ(d, static_cast<IDamageable*>(sideCrate)) << "disabled components are still found on their object";
    // The call through the contract must reach the crate itself: its health starts at 10, and 10 -
    // 4 leaves 6.
    d->Damage(4);
    EXPECT_EQ(sideCrate->Health(), 6);
    EXPECT_EQ(root->GetComponent<IDamageable>(), nullptr);
    EXPECT_EQ(rootProbe->GetComponent<Transform>(), root->transform());
    EXPECT_EQ(rootProbe->GetComponent<Component>(), root->transform()) << "in the order added: the transform first";

    // An object may hold several components of one type, and GetComponents lists them in the order
    // they were added.
    TestCrate* second = side->AddComponent<TestCrate>();
    auto all = side->GetComponents<IDamageable>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], static_cast<IDamageable*>(second));
}

TEST_F(Lookups, InChildrenSkipsInactiveObjectsUnlessAskedAndInParentsWalksUp) {
    EXPECT_EQ(root->GetComponentInChildren<IDamageable>(), static_cast<IDamageable*>(sideCrate))
        << "Middle and Leaf are inactive";
    EXPECT_EQ(root->GetComponentInChildren<IDamageable>(true), static_cast<IDamageable*>(middleCrate))
        << "depth first, in child order";
    EXPECT_EQ(root->GetComponentsInChildren<TestCrate>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<TestCrate>(true).size(), 3u);
    EXPECT_EQ(root->GetComponentInChildren<HookProbe>(), rootProbe) << "the object itself counts";

    // The walk upwards starts at the object itself and finds components here although Leaf and
    // Middle are inactive.
    EXPECT_EQ(leaf->GetComponentInParent<HookProbe>(), rootProbe);
    EXPECT_EQ(leaf->GetComponentInParent<IDamageable>(), static_cast<IDamageable*>(leafCrate));
    EXPECT_EQ(leafCrate->GetComponentInParent<HookProbe>(), rootProbe);
    // Crates below Root do not count, because this search never goes down.
    EXPECT_EQ(root->GetComponentInParent<TestCrate>(), nullptr);

    // Middle's crate comes before Side's in the walk, so it becomes the first match as soon as it
    // is active.
    middle->SetActive(true);
    EXPECT_EQ(root->GetComponentInChildren<IDamageable>(), static_cast<IDamageable*>(middleCrate));
}

TEST_F(Lookups, AcrossTheWorldOnlyActiveObjectsByDefault) {
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(), static_cast<IDamageable*>(sideCrate));
    // With inactive objects included, the crate created first wins.
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(true), static_cast<IDamageable*>(middleCrate));
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>(true).size(), 3u);

    EXPECT_EQ(world.Find("Side"), side);
    EXPECT_EQ(world.Find("Leaf"), nullptr) << "inactive in its hierarchy";
    EXPECT_EQ(world.Find("Nobody"), nullptr);
    // Leaf has the same tag but is inactive through Middle, so Root is the only match until Middle
    // is switched on.
    EXPECT_EQ(world.FindWithTag("Player"), root);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 1u);
    middle->SetActive(true);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(world.Find("Leaf"), leaf);
    EXPECT_TRUE(leaf->CompareTag("Player"));

    // The object leaves lookups here but is freed only at the end of the next step. Middle is
    // active by now, so its crate becomes the first match.
    world.Destroy(side);
    EXPECT_EQ(world.Find("Side"), nullptr) << "gone for lookups as soon as destroy is asked";
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(), static_cast<IDamageable*>(middleCrate));
    world.Step(1.0f / 60);
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>(true).size(), 2u);
}

// The world's lookups by type keep a list per type between changes: every change of the world's
// components (added to an object, a new object, a copy, destroyed, freed at the frame's end) shows
// in the next lookup, in creation order.
TEST_F(Lookups, WorldLookupsFollowEveryChangeOfTheComponents) {
    // Asks the world anew at each call, inactive objects included, so a list kept from before a
    // change would show up as a wrong result.
    auto crates = [&] { return world.FindObjectsOfType<TestCrate>(true); };
    ASSERT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, sideCrate}));
    // Root is the oldest object, yet its new crate comes last: the order follows the creation of
    // components, not of the objects they sit on.
    TestCrate* onRoot = root->AddComponent<TestCrate>();
    EXPECT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, sideCrate, onRoot})) << "added to an object";
    // An object without a crate must not disturb the lookup that follows. Middle and Leaf are
    // inactive, so Side's crate is still the first active one.
    GameObject* late = Make("Late");
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(), static_cast<IDamageable*>(sideCrate))
        << "the first on an active object, whatever comes after";
    TestCrate* lateCrate = late->AddComponent<TestCrate>();
    GameObject* copy = world.Instantiate(late, Vector3(0), Quaternion(1, 0, 0, 0));
    TestCrate* copyCrate = copy->GetComponent<TestCrate>();
    EXPECT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, sideCrate, onRoot, lateCrate, copyCrate}))
        << "a copy";
    // Destroys one component and leaves its object alive; the component leaves the lookups at
    // once, as a destroyed object does.
    world.Destroy(onRoot);
    EXPECT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, sideCrate, lateCrate, copyCrate}))
        << "destroy asked";
    world.Destroy(side);
    world.Step(1.0f / 60);
    EXPECT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, lateCrate, copyCrate})) << "freed";
    EXPECT_EQ(world.FindObjectsOfType<HookProbe>(), (std::vector<HookProbe*>{rootProbe})) << "another type alongside";
    world.Destroy(copy);
    world.Step(1.0f / 60);
    // A crate made after others were freed goes to the end of the list and does not take a freed
    // one's place in the order.
    TestCrate* again = Make("Again")->AddComponent<TestCrate>();
    EXPECT_EQ(crates(), (std::vector<TestCrate*>{middleCrate, leafCrate, lateCrate, again}));
}

// Lookups remember where a type lies inside each concrete type: over more concrete types than
// they remember, in changing order, with the contract at an offset, they agree with dynamic_cast.
template <int N> class Plain : public Component {
public:
    // The array grows with N, so the kinds differ in size and the contract that follows in
    // Hurtable does not keep one offset.
    int payload[N + 1] = {};
};
template <int N> class Hurtable : public Plain<N>, public IDamageable {
public:
    // The base depends on N, so its member is found only through this->. The payload starts at
    // zero, and damage makes it negative.
    void Damage(int amount) override { this->payload[0] -= amount; }
    int Health() const override { return this->payload[0]; }
};

// The first line adds every plain kind before the second adds any hurtable one, so with twelve
// kinds the objects 0 to 11 are plain and 12 to 23 are hurtable.
template <int... N> void AddKinds(World& world, std::vector<GameObject*>& out, std::integer_sequence<int, N...>) {
    ((out.push_back(world.CreateGameObject("Plain")), out.back()->AddComponent<Plain<N>>()), ...);
    ((out.push_back(world.CreateGameObject("Hurtable")), out.back()->AddComponent<Hurtable<N>>()), ...);
}

TEST_F(Lookups, RememberedCastsAgreeWithDynamicCastAcrossManyTypes) {
    std::vector<GameObject*> objects;
    // The two objects added after these bring a real crate and a probe that matches neither type
    // asked for, which makes 26 objects.
    AddKinds(world, objects, std::make_integer_sequence<int, 12>{});
    objects.push_back(side);
    objects.push_back(root);
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < objects.size(); ++k) {
            // 7 and 26 share no factor, so each round visits every object once, in scattered
            // order; the 5 shifts where a round begins. Round 0 visits 0, 7, 14, 21, 2, and so on.
            GameObject* o = objects[(k * 7 + round * 5) % objects.size()];
            // The last component is the only one besides the transform, so casting it directly
            // gives the answer the lookup must match, null included.
            Component* last = o->components().back().get();
            EXPECT_EQ(o->GetComponent<IDamageable>(), dynamic_cast<IDamageable*>(last)) << k;
            // Matches two kinds, Plain<3> and the Hurtable<3> derived from it.
            EXPECT_EQ(o->GetComponent<Plain<3>>(), dynamic_cast<Plain<3>*>(last)) << k;
            EXPECT_EQ(o->GetComponent<Transform>(), o->transform());
        }
    GameObject* first = objects[12];  // the first hurtable kind, after the twelve plain ones
    auto* hurt = first->GetComponent<IDamageable>();
    ASSERT_NE(hurt, nullptr);
    // Writing through the contract and reading through the concrete type shows that both pointers
    // lead to the same object: 0 - 5 is -5.
    hurt->Damage(5);
    EXPECT_EQ(first->GetComponent<Hurtable<0>>()->payload[0], -5);
    EXPECT_EQ(world.FindObjectsOfType<IDamageable>(true).size(), 15u);  // twelve kinds, three crates
}

}  // namespace
}  // namespace sk::coretest
