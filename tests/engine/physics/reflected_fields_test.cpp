// Physics settings changed through reflection (as content overrides or a tool do) reach the
// simulation of a body that is already running.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {

// Resolves every reference to one object.
class OneReference : public LoadContext {
public:
    // The base is built before the errors member, so nothing may be added to that list until this
    // constructor has finished.
    explicit OneReference(Object* only = nullptr) : LoadContext("test", errors), only_(only) {}
    // Ignores the JSON and answers with the one object, whatever the reference names. With no
    // object it fills in the error text and returns null.
    Object* resolve(const Json&, std::string& error) override {
        if (!only_) error = "no references here";
        return only_;
    }
    int layer(const std::string&) const override { return -1; }
    std::vector<ContentError> errors;

private:
    Object* only_;
};

// Writes a field by name the way a loader would: the lookup starts at the component's dynamic
// type, and the value goes through the field's own reader. A failed ASSERT leaves this helper
// alone, so the calling test carries on.
void SetField(Component* c, const char* field, const Json& value, Object* reference = nullptr) {
    const FieldInfo* f = c->type().findField(field);
    ASSERT_NE(f, nullptr) << field;
    const TypeInfo* owner = &c->type();
    // Finds which type in the base chain declares the field, since the reader is handed a pointer
    // made by that type's fromObject. Entries are matched by address rather than by name, so
    // findField has to return an element of one of these lists.
    while (owner && std::none_of(owner->fields.begin(), owner->fields.end(),
                                 [&](const FieldInfo& candidate) { return &candidate == f; }))
        owner = owner->base;
    OneReference ctx(reference);
    f->read(owner->fromObject(c), value, ctx);
    EXPECT_TRUE(ctx.errors.empty()) << field;
}

// Raycast takes no world argument, so the world under test is made current first. A miss gives -1,
// which matches none of the expected distances.
float HitDistanceFromLeft(World& w) {
    RaycastHit hit;
    w.MakeCurrent();
    return Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit) ? hit.distance : -1;
}

// The ray starts at x = -10. Size 4 puts the box's near face at -2, so the hit is at 8; centre -1
// puts a unit box's face at -1.5, giving 8.5; radius 3 gives 7.
TEST(ReflectedPhysicsFields, ShapeSettingsResizeALiveCollider) {
    struct Case {
        const char* name;
        const char* field;
        Json value;
        float distance;  // from x = -10 to the shape's near side
    } cases[] = {
        {"box size", "size", Json::array({4, 1, 1}), 8},
        {"box centre", "center", Json::array({-1, 0, 0}), 8.5f},
        {"sphere radius", "radius", 3, 7},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* o = std::string(c.name).starts_with("sphere") ? MakeSphere(w, "S", {0, 0, 0}, 0.5f)
                                                                  : MakeBox(w, "B", {0, 0, 0}, {1, 1, 1});
        w.RunFrames(1, kStep);
        // Both starting shapes reach to x = -0.5, so one baseline of 9.5 serves every case and
        // shows the collider was live before the change.
        ASSERT_NEAR(HitDistanceFromLeft(w), 9.5f, 1e-3f) << c.name;
        SetField(o->GetComponent<Collider>(), c.field, c.value);
        w.RunFrames(1, kStep);
        EXPECT_NEAR(HitDistanceFromLeft(w), c.distance, 1e-3f) << c.name;
    }
}

TEST(ReflectedPhysicsFields, BodySettingsReachTheSimulation) {
    World w;
    GameObject* light = MakeBox(w, "Light", {0, 10, 0}, {1, 1, 1}, true, 1);
    GameObject* heavy = MakeBox(w, "Heavy", {5, 10, 0}, {1, 1, 1}, true, 1);
    GameObject* floating = MakeBox(w, "Floating", {10, 10, 0}, {1, 1, 1}, true, 1);
    w.RunFrames(1, kStep);
    SetField(heavy->GetComponent<Rigidbody>(), "mass", 4);
    SetField(floating->GetComponent<Rigidbody>(), "useGravity", false);
    // Also clears the falling speed gained in the first frame, when gravity was still on; without
    // it the y check below would fail.
    SetField(floating->GetComponent<Rigidbody>(), "velocity", Json::array({0, 0, 2}));
    for (GameObject* o : {light, heavy}) o->GetComponent<Rigidbody>()->setUseGravity(false);
    // The same impulse on both bodies shows the mass: 8 / 1 gives 8, and 8 / 4 gives 2.
    for (GameObject* o : {light, heavy}) o->GetComponent<Rigidbody>()->AddForce({8, 0, 0}, ForceMode::Impulse);
    w.RunFrames(1, kStep);
    EXPECT_NEAR(light->GetComponent<Rigidbody>()->velocity().x, 8, 1e-3f);
    EXPECT_NEAR(heavy->GetComponent<Rigidbody>()->velocity().x, 2, 1e-3f);
    EXPECT_NEAR(floating->GetComponent<Rigidbody>()->velocity().y, 0, 1e-4f);
    EXPECT_NEAR(floating->GetComponent<Rigidbody>()->velocity().z, 2, 1e-3f);
}

TEST(ReflectedPhysicsFields, JointSettingsRebuildALiveJoint) {
    World w;
    GameObject* carrier = MakeBox(w, "Carrier", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* load = MakeBox(w, "Load", {1, 0, 0}, {1, 1, 1}, true);
    carrier->GetComponent<Rigidbody>()->setIsKinematic(true);
    auto* joint = load->AddComponent<FixedJoint>();  // held by the world while it has no body
    // Half a unit left of the load's centre at x = 1 is x = 0.5, on the carrier's right face.
    joint->anchor = {-0.5f, 0, 0};
    w.RunFrames(2, kStep);
    // The JSON is a placeholder as far as lookup goes: OneReference hands back the carrier passed
    // as the last argument.
    SetField(joint, "connectedBody", Json{{"object", "Carrier"}}, carrier);
    auto* body = carrier->GetComponent<Rigidbody>();
    // 25 moves of 0.04 lift the carrier to y = 1. A load still held by the world would stay near
    // 0, and one let go would fall, so either would miss the final check.
    for (int i = 1; i <= 25; ++i) {
        body->MovePosition({0, 0.04f * i, 0});
        w.RunFrames(1, kStep);
    }
    EXPECT_NEAR(load->transform()->position().y, 1.0f, 0.05f) << "the load follows the body it is now fixed to";
}

}  // namespace
}  // namespace sk::testing
