// Editing reflected fields of live objects as content loading reads them: values that the
// fields take, values they refuse (which change nothing), setters, references by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/inspector/field_edit.h"
#include "engine/core/asset.h"
#include "engine/core/asset_store.h"
#include "engine/core/json.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace skyknock::inspector {
namespace {

class Probe : public sk::Component {
    SK_OBJECT(Probe, sk::Component)
public:
    float rate = 1;
    std::vector<int> counts{7, 8};
    sk::Vector3 offset{0, 0, 0};
    sk::Ref<sk::Transform> aim;
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

SK_REFLECT(Probe) { SK_FIELDS(rate, counts, offset, aim); }

// An asset that works out a table from its settings when enabled, and keeps a run-state tally.
class Ramp : public sk::Asset {
    SK_OBJECT(Ramp, sk::Asset)
public:
    int steps = 2;
    int reached = 0;  // run state: how far a player got
    std::vector<int> table;
    void OnEnable() override {
        table.clear();
        for (int i = 0; i < steps; ++i) table.push_back(i * 10);
        reached = 0;  // as a fresh start would
    }
};

SK_REFLECT(Ramp) {
    SK_FIELDS(steps, reached);
    t.runState({"reached"});
}

class FieldEdit : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        root = world.CreateGameObject("Rig");
        hand = world.CreateGameObject("Hand", world.CreateGameObject("Arm", root->transform())->transform());
        probe = root->AddComponent<Probe>();
        world.Step(1.0f / 60);
    }
    bool edit(const std::string& field, const std::string& text) {
        LiveField f = FindField(*probe, field);
        EXPECT_TRUE(f) << field;
        error.clear();
        return EditFieldFromText(world, f, text, error);
    }
    sk::World world;
    sk::GameObject* root = nullptr;
    sk::GameObject* hand = nullptr;
    Probe* probe = nullptr;
    std::string error;
};

TEST_F(FieldEdit, TakenValuesReachTheLiveComponent) {
    EXPECT_TRUE(edit("rate", "0.05")) << error;
    EXPECT_EQ(probe->rate, 0.05f);  // what content's reader makes of 0.05
    EXPECT_TRUE(edit("counts", "[1, 2, 3]")) << error;
    EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(edit("offset", "[1, -2, 0.5]")) << error;
    EXPECT_EQ(probe->offset, sk::Vector3(1, -2, 0.5f));
    // A reference by the object's path from its root in the scene, as a scene file names it.
    EXPECT_TRUE(edit("aim", R"({"object": "Rig/Arm/Hand", "component": "Transform"})")) << error;
    EXPECT_EQ(probe->aim.get(), hand->transform());
    EXPECT_TRUE(edit("aim", "null")) << error;
    EXPECT_EQ(probe->aim.get(), nullptr);
    EXPECT_EQ(FieldValue(FindField(*probe, "counts")), sk::Json::parse("[1, 2, 3]"));
}

TEST_F(FieldEdit, AnEditedAssetWorksItsTableOutAgainAndKeepsItsRunState) {
    Ramp* ramp = world.assets().Create<Ramp>("Ramp");
    ramp->OnEnable();
    ramp->reached = 3;
    LiveField steps = FindField(*ramp, "steps");
    ASSERT_TRUE(steps);
    EXPECT_TRUE(EditFieldFromText(world, steps, "4", error)) << error;
    EXPECT_EQ(ramp->table, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(ramp->reached, 3);
    // An edit of the run state itself is kept too.
    EXPECT_TRUE(EditFieldFromText(world, FindField(*ramp, "reached"), "5", error)) << error;
    EXPECT_EQ(ramp->reached, 5);
}

TEST_F(FieldEdit, ValuesReadAsTheyAreTyped) {
    probe->rate = 0.6f;
    probe->offset = {1, -2, 0.1f};
    probe->aim = hand->transform();
    EXPECT_EQ(ValueText(FieldValue(FindField(*probe, "rate"))), "0.6");
    EXPECT_EQ(ValueText(FieldValue(FindField(*probe, "offset"))), "[1, -2, 0.1]");
    EXPECT_EQ(ValueText(FieldValue(FindField(*probe, "aim"))), R"({"object": "Hand", "component": "Transform"})");
    EXPECT_EQ(ValueText(sk::Json(0.1)), "0.1");  // a double field keeps its own digits
    // What the panel shows, typed back, gives the same value.
    EXPECT_TRUE(edit("offset", ValueText(FieldValue(FindField(*probe, "offset"))))) << error;
    EXPECT_EQ(probe->offset, sk::Vector3(1, -2, 0.1f));
}

TEST_F(FieldEdit, RefusedValuesChangeNothingAndSayWhy) {
    struct Case {
        const char* field;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"rate", "fast", "expected float, found string"},
        {"rate", "1e300", "number 1e+300 is out of range for float"},
        // The list reader fills as it goes: the old list must come back whole.
        {"counts", R"([1, 2, "three"])", "/2: expected int"},
        {"counts", "[1, 2", "not valid JSON"},
        {"counts", "7", "expected a list, found integer 7"},
        {"offset", "[1, 2]", "expected Vector3"},
        {"aim", R"({"object": "Rig/Leg"})", "no object at path \"Rig/Leg\""},
        {"aim", R"({"asset": "Nothing"})", "no asset named \"Nothing\""},
    };
    probe->aim = hand->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        EXPECT_FALSE(edit(c.field, c.text));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(probe->rate, 1.0f);
        EXPECT_EQ(probe->counts, (std::vector<int>{7, 8}));
        EXPECT_EQ(probe->offset, sk::Vector3(0, 0, 0));
        EXPECT_EQ(probe->aim.get(), hand->transform());
    }
}

TEST_F(FieldEdit, SettersRunOnTheLiveObject) {
    // enabled goes through setEnabled: the component hears OnDisable and OnEnable.
    ASSERT_EQ(probe->enables, 1);
    EXPECT_TRUE(edit("enabled", "false")) << error;
    EXPECT_FALSE(probe->enabled());
    EXPECT_EQ(probe->disables, 1);
    EXPECT_TRUE(edit("enabled", "true")) << error;
    EXPECT_EQ(probe->enables, 2);
    // The transform's position through its setter: the children's world positions follow at once.
    LiveField position = FindField(*root->transform(), "position");
    ASSERT_TRUE(position);
    EXPECT_TRUE(EditFieldFromText(world, position, "[4, 5, 6]", error)) << error;
    EXPECT_EQ(hand->transform()->position(), sk::Vector3(4, 5, 6));
}

}  // namespace
}  // namespace skyknock::inspector
