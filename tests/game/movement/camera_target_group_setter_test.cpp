// Fighters join the camera rig's group when they start and leave it when they die.
#include "game/movement/camera_target_group_setter.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera_rig.h"
#include "game/core/contracts.h"

namespace game::testing {

// Just enough of a health side to die.
class DyingHealth : public sk::Component, public IHealthHandler {
    SK_OBJECT(DyingHealth, sk::Component)
public:
    void Damage(int32_t, ITarget*) override {}
    int32_t Health() const override { return 1; }
    void Health(int32_t) override {}
    int32_t Armor() const override { return 0; }
    void Armor(int32_t) override {}
    bool Dead() const override { return dead; }
    // Sets the flag without telling the listeners; they hear of a death through Die.
    void Dead(bool value) override { dead = value; }
    bool PlayerAi() const override { return false; }
    void PlayerAi(bool) override {}
    sk::Transform* GetMyTransform() override { return transform(); }
    sk::CallbackList<>& OnDied() override { return died; }
    // Replaces the whole list, so callbacks added earlier are lost unless the new list carries
    // them.
    void OnDied(sk::CallbackList<> list) override { died = std::move(list); }
    sk::CallbackList<>& OnHit() override { return hit; }
    void OnHit(sk::CallbackList<> list) override { hit = std::move(list); }
    // The listeners run before the flag is set, so one that asks Dead() during a first death still
    // reads false.
    void Die() {
        died.Invoke();
        dead = true;
    }
    bool dead = false;
    sk::CallbackList<> died, hit;
};
SK_REFLECT(DyingHealth) {}

namespace {

// Plain pointers into the test's world; the struct owns neither object.
struct Fighter {
    DyingHealth* health;
    sk::Transform* pelvis;
};

// The health sits on the root and the setter on the pelvis below it, so the setter has to look up
// the hierarchy to find whose death to follow. Weight and radius are filled in before the first
// step, in time for the setter's start.
Fighter MakeFighter(sk::World& world, const char* name, float weight, float radius) {
    sk::GameObject* root = world.CreateGameObject(name);
    auto* health = root->AddComponent<DyingHealth>();
    sk::GameObject* pelvis = world.CreateGameObject("Pelvis", root->transform());
    auto* setter = pelvis->AddComponent<CameraTargetGroupSetter>();
    setter->weight = weight;
    setter->radius = radius;
    return {health, pelvis->transform()};
}

TEST(CameraTargetGroupSetter, JoinsAtStartWithItsWeightAndRadiusAndLeavesAtItsDeath) {
    sk::World world;
    auto* group = world.CreateGameObject("Group")->AddComponent<sk::CameraTargetGroup>();
    const Fighter a = MakeFighter(world, "A", 1, 2.5f);
    const Fighter b = MakeFighter(world, "B", 0.5f, 1);
    // The group already exists when this step starts the setters, which is what lets both of them
    // join.
    world.Step(1.0f / 60);
    ASSERT_EQ(group->members().size(), 2u);
    const int ia = group->FindMember(a.pelvis);
    // FindMember gives -1 for a transform that is not in the group, so the index is checked before
    // it is used.
    ASSERT_GE(ia, 0);
    EXPECT_EQ(group->members()[ia].weight, 1);
    EXPECT_EQ(group->members()[ia].radius, 2.5f);

    a.health->Die();
    // No step has run since the death, so the member must have left inside the death callback
    // itself.
    EXPECT_EQ(group->FindMember(a.pelvis), -1);
    EXPECT_GE(group->FindMember(b.pelvis), 0) << "the other fighter stays framed";
    EXPECT_EQ(group->members().size(), 1u);
}

TEST(CameraTargetGroupSetter, WithoutARigOrHealthItDoesNothing) {
    sk::World world;
    sk::GameObject* pelvis = world.CreateGameObject("Pelvis");
    pelvis->AddComponent<CameraTargetGroupSetter>();
    // Nothing is asserted after this step; getting through it without a group or a health is the
    // check.
    world.Step(1.0f / 60);  // no group in the scene, no health above: nothing to join or hear
    auto* group = world.CreateGameObject("LateGroup")->AddComponent<sk::CameraTargetGroup>();
    world.Step(1.0f / 60);
    EXPECT_TRUE(group->members().empty()) << "the group is looked up once, at start";
}

}  // namespace
}  // namespace game::testing
