#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

// Root (probe) > Middle (inactive, crate) > Leaf (crate); Root > Side (crate, disabled)
class Lookups : public CoreTest {
protected:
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
    d->Damage(4);
    EXPECT_EQ(sideCrate->Health(), 6);
    EXPECT_EQ(root->GetComponent<IDamageable>(), nullptr);
    EXPECT_EQ(rootProbe->GetComponent<Transform>(), root->transform());
    EXPECT_EQ(rootProbe->GetComponent<Component>(), root->transform()) << "in the order added: the transform first";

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

    EXPECT_EQ(leaf->GetComponentInParent<HookProbe>(), rootProbe);
    EXPECT_EQ(leaf->GetComponentInParent<IDamageable>(), static_cast<IDamageable*>(leafCrate));
    EXPECT_EQ(leafCrate->GetComponentInParent<HookProbe>(), rootProbe);
    EXPECT_EQ(root->GetComponentInParent<TestCrate>(), nullptr);

    middle->SetActive(true);
    EXPECT_EQ(root->GetComponentInChildren<IDamageable>(), static_cast<IDamageable*>(middleCrate));
}

TEST_F(Lookups, AcrossTheWorldOnlyActiveObjectsByDefault) {
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(), static_cast<IDamageable*>(sideCrate));
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(true), static_cast<IDamageable*>(middleCrate));
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>(true).size(), 3u);

    EXPECT_EQ(world.Find("Side"), side);
    EXPECT_EQ(world.Find("Leaf"), nullptr) << "inactive in its hierarchy";
    EXPECT_EQ(world.Find("Nobody"), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), root);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 1u);
    middle->SetActive(true);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(world.Find("Leaf"), leaf);
    EXPECT_TRUE(leaf->CompareTag("Player"));

    world.Destroy(side);
    EXPECT_EQ(world.Find("Side"), nullptr) << "gone for lookups as soon as destroy is asked";
    EXPECT_EQ(world.FindObjectOfType<IDamageable>(), static_cast<IDamageable*>(middleCrate));
    world.Step(1.0f / 60);
    EXPECT_EQ(world.FindObjectsOfType<TestCrate>(true).size(), 2u);
}

}  // namespace
}  // namespace sk::coretest
