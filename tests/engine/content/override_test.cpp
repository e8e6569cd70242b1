// A placed template changed from the placing file: inner objects by path, their components,
// and references from the placing file into the placed copy.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/content.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace sk {

// The defaults, 1 and 2, differ from the values written in the content below, so a test can tell
// whether a field came from the class, the template or an override.
class OverrideDial : public Component {
    SK_OBJECT(OverrideDial, Component)
public:
    int level = 1;
    float reach = 2;
    Ref<GameObject> link;
};
SK_REFLECT(OverrideDial) {
    t.field("level", &OverrideDial::level).field("reach", &OverrideDial::reach).field("link", &OverrideDial::link);
}

// The Fighter template has no such component. Finding one means an override added it, and finding
// none elsewhere shows the change did not leak.
class OverrideBadge : public Component {
    SK_OBJECT(OverrideBadge, Component)
public:
    std::string text;
    // Not reflected, so it counts Awake calls and nothing else.
    int awakes = 0;
    void Awake() override { ++awakes; }
};
SK_REFLECT(OverrideBadge) { t.field("text", &OverrideBadge::text); }

namespace {

// Content folder with one template, Fighter, and an empty scene. Each test writes its own
// placements of Fighter on top.
class OverrideFolder {
public:
    OverrideFolder() {
        // Two named layers are needed: the template puts Body on 8, and overrides move objects to
        // 9.
        write("build.json", R"({"scenes": ["scenes/a.json"], "layers": {"8": "Body", "9": "Ghost"}})");
        write("scenes/a.json", R"({"objects": []})");
        // A small fighter: Body/Head carries a dial that points at its own body.
        write("templates/Fighter.json", R"({"name": "Fighter", "children": [
            {"name": "Body", "layer": "Body", "components": [{"type": "OverrideDial", "level": 3}], "children": [
                {"name": "Head", "tag": "PlayerHead", "position": [0, 1, 0],
                 "components": [{"type": "OverrideDial", "level": 5, "link": {"object": "Body"}}]}]}]})");
    }
    // Replaces the file if it exists, which is how tests swap the empty scene for their own.
    void write(const std::string& rel, const std::string& text) {
        auto path = dir.path() / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::filesystem::path& root() const { return dir.path(); }
    testing::TempDir dir;
};

std::string errorTexts(const std::vector<ContentError>& errors) {
    std::string out;
    for (auto& e : errors) out += e.toString() + "\n";
    return out;
}

// Looks up a path below root, without root's own name. A null root or an unknown path gives null,
// so a failed lookup shows up in the caller's check and not as a crash here.
GameObject* inner(GameObject* root, const char* path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

TEST(PathOverrides, ChangeTheInsidesOfACopyPlacedInAScene) {
    OverrideFolder c;
    // Two sets of names are in use. An override's path goes by the template's names, so it says
    // Body/Head, while object references go by the finished scene, where the same object is
    // Player/Body/Noggin. The first override renames Head before the second one refers to it by
    // its new name.
    c.write("scenes/a.json", R"({"objects": [
        {"instance": "Fighter", "name": "Player", "overrides": [
            {"path": "Body/Head", "name": "Noggin", "tag": "Untagged", "layer": "Ghost", "position": [0, 2, 0],
             "rotation": [0, 0, 90], "scale": [2, 2, 2],
             "components": [{"type": "OverrideDial", "reach": 7}, {"type": "OverrideBadge", "text": "me"}],
             "children": [{"name": "Hat"}]},
            {"path": "Body", "active": false, "components": [{"type": "OverrideDial", "link": {"object": "Player/Body/Noggin"}}]}]},
        {"instance": "Fighter", "name": "Other"},
        {"name": "Watcher", "components": [{"type": "OverrideDial", "link": {"object": "Player/Body/Noggin/Hat"}}]}]})");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world)) << errorTexts(content.errors());
    world.scenes().LoadScene(0);

    GameObject* player = world.Find("Player");
    ASSERT_NE(player, nullptr);
    GameObject* body = inner(player, "Body");
    GameObject* head = inner(player, "Body/Noggin");
    ASSERT_NE(head, nullptr) << "renamed; the second override still found Body by the template's names";
    EXPECT_EQ(inner(player, "Body/Head"), nullptr);
    EXPECT_EQ(head->tag(), "Untagged");
    EXPECT_EQ(head->layer(), 9);
    EXPECT_FLOAT_EQ(head->transform()->localPosition().y, 2);
    EXPECT_FLOAT_EQ(head->transform()->localScale().x, 2);
    // Rotations in content are in degrees. A turn of 90 about z gives a quaternion whose z part is
    // the sine of half the angle, sin(45°), about 0.707.
    EXPECT_NEAR(head->transform()->localRotation().z, std::sin(glm::radians(45.0f)), 1e-5);
    // Hat is not in the template; the children list of an override adds new objects below the
    // changed one.
    EXPECT_NE(inner(player, "Body/Noggin/Hat"), nullptr);
    // Body is inactive, yet the lookups of its children above still work, and so does the
    // Watcher's reference below it.
    EXPECT_FALSE(body->activeSelf());

    // The template's dial is changed where named and kept where not; the badge is added.
    auto dials = head->GetComponents<OverrideDial>();
    ASSERT_EQ(dials.size(), 1u) << "an override changes the template's component, it adds no second one";
    // The override names reach but not level, so level keeps the template's 5 while reach changes
    // from the default 2 to 7.
    EXPECT_EQ(dials[0]->level, 5);
    EXPECT_FLOAT_EQ(dials[0]->reach, 7);
    EXPECT_EQ(dials[0]->link.get(), body) << "the template's own reference is remapped into the copy";
    auto* badge = head->GetComponent<OverrideBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text, "me");
    // The override on Body sets only link, so its level stays at the template's 3.
    EXPECT_EQ(body->GetComponent<OverrideDial>()->level, 3);
    EXPECT_EQ(body->GetComponent<OverrideDial>()->link.get(), head) << "a placing file's reference reaches inside";
    // Hat exists only because of an override, and another object of the scene can still refer to
    // it. Overrides must therefore be applied before the scene's references are resolved.
    EXPECT_EQ(world.Find("Watcher")->GetComponent<OverrideDial>()->link.get(), inner(player, "Body/Noggin/Hat"));

    // The other copy and the template are untouched.
    GameObject* other = world.Find("Other");
    // Each value changed in Player is checked here for its old state, because both copies come
    // from one template and a change written to shared data would show up in Other.
    ASSERT_NE(inner(other, "Body/Head"), nullptr);
    EXPECT_EQ(inner(other, "Body/Head")->tag(), "PlayerHead");
    EXPECT_EQ(inner(other, "Body/Head")->GetComponent<OverrideBadge>(), nullptr);
    EXPECT_FLOAT_EQ(inner(other, "Body/Head")->GetComponent<OverrideDial>()->reach, 2);
    EXPECT_TRUE(inner(other, "Body")->activeSelf());
    // The template must stay clean too, or copies made later would carry the badge.
    EXPECT_EQ(inner(world.assets().FindTemplate("Fighter"), "Body/Head")->GetComponent<OverrideBadge>(), nullptr);
}

TEST(PathOverrides, WorkInTemplatesThroughNestedCopiesAndInVariants) {
    OverrideFolder c;
    // A squad places two fighters and changes one's head; a variant is a whole template made
    // of a changed fighter; the files are read in name order, placing ones before placed ones.
    c.write("templates/ASquad.json", R"({"name": "Squad", "children": [
        {"instance": "Fighter", "name": "Lead", "overrides": [
            {"path": "Body/Head", "components": [{"type": "OverrideBadge", "text": "lead"}]}]},
        {"instance": "BVariant", "name": "Wing", "overrides": [{"path": "Body/Head", "tag": "Wingman"}]}],
        "components": [{"type": "OverrideDial", "link": {"object": "Lead/Body/Head"}}]})");
    // The root itself is a placed Fighter, so this file describes a changed copy instead of
    // building its own tree. It also places a second Fighter inside the first one's Body, with an
    // override of its own.
    c.write("templates/BVariant.json", R"({"instance": "Fighter", "name": "Heavy", "overrides": [
        {"path": "Body/Head", "components": [{"type": "OverrideDial", "level": 9}]},
        {"path": "Body", "children": [{"instance": "Fighter", "name": "Buddy",
                                       "overrides": [{"path": "Body", "layer": "Ghost"}]}]}]})");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world)) << errorTexts(content.errors());
    world.scenes().LoadScene(0);

    // The template is looked up by its file name, ASquad, although its root object is called
    // Squad.
    GameObject* squad = world.Instantiate(world.assets().FindTemplate("ASquad"));
    GameObject* leadHead = inner(squad, "Lead/Body/Head");
    ASSERT_NE(leadHead, nullptr);
    ASSERT_NE(leadHead->GetComponent<OverrideBadge>(), nullptr);
    EXPECT_EQ(leadHead->GetComponent<OverrideBadge>()->text, "lead");
    // The badge was added inside a template, where nothing wakes; its single Awake comes from this
    // copy.
    EXPECT_EQ(leadHead->GetComponent<OverrideBadge>()->awakes, 1);
    EXPECT_EQ(squad->GetComponent<OverrideDial>()->link.get(), leadHead) << "remapped into the squad's copy";

    GameObject* wingHead = inner(squad, "Wing/Body/Head");
    ASSERT_NE(wingHead, nullptr);
    EXPECT_EQ(wingHead->tag(), "Wingman");
    // Two layers of changes meet on this head: the variant raised level from 5 to 9, and the squad
    // then set only the tag. The later change must not undo the earlier one.
    EXPECT_EQ(wingHead->GetComponent<OverrideDial>()->level, 9) << "the variant's change is kept in the copy";
    // The link was written in Fighter.json and has passed through the variant and the squad. It
    // must end at the Body of this same fighter, not at Lead's or Buddy's.
    EXPECT_EQ(wingHead->GetComponent<OverrideDial>()->link.get(), inner(squad, "Wing/Body"));
    ASSERT_NE(inner(squad, "Wing/Body/Buddy/Body"), nullptr);
    // Buddy/Body is moved to layer 9 by the override nested inside the variant's own override.
    EXPECT_EQ(inner(squad, "Wing/Body/Buddy/Body")->layer(), 9);
    // The file name identifies the template, while the "name" key sets the name of its root
    // object.
    EXPECT_EQ(world.assets().FindTemplate("BVariant")->name(), "Heavy");
    // Lead is placed straight from Fighter, so the variant's level 9 must not reach it.
    EXPECT_EQ(inner(squad, "Lead/Body/Head")->GetComponent<OverrideDial>()->level, 5);
}

TEST(PathOverrides, MistakesNameTheFileAndThePlace) {
    struct Case {
        const char* node;  // placed in templates/T.json as its one child
        const char* pointer;
        const char* text;
    };
    // Each row makes one mistake, and the pointer goes as deep as the key at fault. Where "path"
    // is missing there is no key to point at, so the pointer stops at the override itself. The
    // last row uses overrides on a node that places no template.
    const Case cases[] = {
        {R"({"instance": "Fighter", "overrides": [{"path": "Body/Hed", "active": false}]})",
         "/children/0/overrides/0/path", "no object at path \"Body/Hed\" inside the placed template \"Fighter\""},
        {R"({"instance": "Fighter", "overrides": [{"path": "", "active": false}]})", "/children/0/overrides/0/path",
         "the placed root is changed by the node's own keys"},
        {R"({"instance": "Fighter", "overrides": [{"active": false}]})", "/children/0/overrides/0",
         "expected \"path\""},
        {R"({"instance": "Fighter", "overrides": [{"path": "Body", "visible": false}]})",
         "/children/0/overrides/0/visible", "unknown key \"visible\" on an override"},
        {R"({"instance": "Fighter", "overrides": [{"path": "Body/Head", "components": [{"type": "OverrideDial", "levle": 2}]}]})",
         "/children/0/overrides/0/components/0/levle", "unknown field \"levle\" on OverrideDial"},
        {R"({"instance": "Fighter", "overrides": [{"path": "Body", "components": [{"type": "Nope"}]}]})",
         "/children/0/overrides/0/components/0/type", "unknown component type \"Nope\""},
        {R"({"instance": "Fighter", "overrides": [{"path": "Body", "layer": "Nowhere"}]})",
         "/children/0/overrides/0/layer", "unknown layer"},
        {R"({"instance": "Fighter", "overrides": {"path": "Body"}})", "/children/0/overrides",
         "expected a list of overrides"},
        {R"({"name": "Plain", "overrides": []})", "/children/0/overrides", "only a node that places a template"},
    };
    for (const Case& tc : cases) {
        OverrideFolder c;
        // The node becomes the first child of T, which is why the expected pointers start with
        // /children/0.
        c.write("templates/T.json", std::string(R"({"name": "T", "children": [)") + tc.node + "]}");
        World world;
        Content content(c.root());
        EXPECT_FALSE(content.Load(world)) << tc.node;
        // A bad override gives one error; the rest of the file adds none.
        ASSERT_EQ(content.errors().size(), 1u) << errorTexts(content.errors());
        const ContentError& e = content.errors()[0];
        EXPECT_EQ(e.file, "templates/T.json") << tc.node;
        EXPECT_EQ(e.pointer, tc.pointer) << tc.node;
        EXPECT_NE(e.message.find(tc.text), std::string::npos) << e.message;
    }

    // The checker finds the same in a scene.
    OverrideFolder c;
    // The node stands directly in the scene's object list, so the pointer starts with /objects/0
    // instead of /children/0.
    c.write("scenes/a.json", R"({"objects": [{"instance": "Fighter", "overrides": [{"path": "Legs"}]}]})");
    const auto errors = Content::Check(c.root());
    ASSERT_EQ(errors.size(), 1u) << errorTexts(errors);
    // Checks the whole printed form: file, colon, pointer, colon and message.
    EXPECT_EQ(errors[0].toString(),
              "scenes/a.json:/objects/0/overrides/0/path: no object at path \"Legs\" inside the placed template "
              "\"Fighter\"");
}

}  // namespace sk
