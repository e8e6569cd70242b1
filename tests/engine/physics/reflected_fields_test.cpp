// Physics settings changed through reflection (as content overrides or a tool do) reach the
// simulation of a body that is already running.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {

class NoReferences : public LoadContext {
public:
    NoReferences() : LoadContext("test", errors) {}
    Object* resolve(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    int layer(const std::string&) const override { return -1; }
    std::vector<ContentError> errors;
};

void SetField(Component* c, const char* field, const Json& value) {
    const FieldInfo* f = c->type().findField(field);
    ASSERT_NE(f, nullptr) << field;
    const TypeInfo* owner = &c->type();
    while (owner && std::none_of(owner->fields.begin(), owner->fields.end(),
                                 [&](const FieldInfo& candidate) { return &candidate == f; }))
        owner = owner->base;
    NoReferences ctx;
    f->read(owner->fromObject(c), value, ctx);
    EXPECT_TRUE(ctx.errors.empty()) << field;
}

float HitDistanceFromLeft(World& w) {
    RaycastHit hit;
    w.MakeCurrent();
    return Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit) ? hit.distance : -1;
}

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
    SetField(floating->GetComponent<Rigidbody>(), "velocity", Json::array({0, 0, 2}));
    for (GameObject* o : {light, heavy}) o->GetComponent<Rigidbody>()->setUseGravity(false);
    for (GameObject* o : {light, heavy}) o->GetComponent<Rigidbody>()->AddForce({8, 0, 0}, ForceMode::Impulse);
    w.RunFrames(1, kStep);
    EXPECT_NEAR(light->GetComponent<Rigidbody>()->velocity().x, 8, 1e-3f);
    EXPECT_NEAR(heavy->GetComponent<Rigidbody>()->velocity().x, 2, 1e-3f);
    EXPECT_NEAR(floating->GetComponent<Rigidbody>()->velocity().y, 0, 1e-4f);
    EXPECT_NEAR(floating->GetComponent<Rigidbody>()->velocity().z, 2, 1e-3f);
}

}  // namespace
}  // namespace sk::testing
