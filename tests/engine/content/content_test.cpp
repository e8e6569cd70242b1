// Content loading, templates, response lists and scene loads, on small content folders
// written by each test.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/response_list.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace sk {

// A data asset and components with the kinds of fields content uses.
class Counter : public Asset {
    SK_OBJECT(Counter, Asset)
public:
    int value = 0;
    float scale = 1;
    std::vector<std::string> names;
    // Left out of the reflected fields, so content cannot set it and only OnEnable changes it. The
    // load test relies on that when it expects exactly 1.
    int enables = 0;
    void OnEnable() override { ++enables; }
    void Add(int amount) { value += amount; }
    // Takes no argument, so a ResponseList<int> can call it and the payload is simply not passed
    // on.
    void Bump() { value += 1; }
    // Shares its name with the float version on purpose: content that names just "Set" is
    // ambiguous and has to spell out a signature, as in "Set(float)".
    void Set(int v) { value = v; }
    void Set(float v) { scale = v; }
};
// Only names registered here can be reached from content. A field or operation missing from the
// list is reported as unknown, even though the C++ member exists.
SK_REFLECT(Counter) {
    SK_FIELDS(value, scale, names);
    SK_METHODS(Add, Bump);
    // Overloads need the signature written out, since &Counter::Set alone names two functions and
    // the compiler could not pick one. Both are registered under the same name.
    t.method<void(int)>("Set", &Counter::Set);
    t.method<void(float)>("Set", &Counter::Set);
}

class Wiring : public Component {
    SK_OBJECT(Wiring, Component)
public:
    Ref<Counter> counter;
    Ref<GameObject> partner;
    // Content gives this an object path, just as for partner, but the reference ends up on that
    // object's Transform because the field's type asks for one.
    Ref<Transform> partnerTransform;
    Ref<GameObject> templateRoot;
    Vector3 offset{0, 0, 0};
    Color tint;
    ResponseList<int> onNumber;
    ResponseList<> onPing;
    // Tells a template from a live copy: it stays 0 on the template and becomes 1 on an instance.
    // It is not reflected, so content cannot disturb the count.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};
SK_REFLECT(Wiring) {
    SK_FIELDS(counter, partner, partnerTransform, templateRoot, offset, tint, onNumber, onPing);
}

// An operation taking an object, wired with a fixed argument in content.
class Aimer : public Component {
    SK_OBJECT(Aimer, Component)
public:
    // Keeps the pointers in call order, so a test can check both which object was passed and how
    // many calls arrived.
    void Aim(Transform* at) { aimedAt.push_back(at); }
    std::vector<Transform*> aimedAt;
};
SK_REFLECT(Aimer) { SK_METHODS(Aim); }

// Refers to its own type: its type information must not need itself while it is built.
class Waypoint : public Component {
    SK_OBJECT(Waypoint, Component)
public:
    Ref<Waypoint> next;
};
SK_REFLECT(Waypoint) { SK_FIELDS(next); }

// Loads scene 1 from its first Update.
class SceneSwitcher : public Component {
    SK_OBJECT(SceneSwitcher, Component)
public:
    void Update() override {
        // The load is only requested here. The object survives the rest of this Update, and the
        // flag set on the next line keeps later frames from requesting it again.
        if (!done) world().scenes().LoadScene(1);
        done = true;
    }
    bool done = false;
};
SK_REFLECT(SceneSwitcher) {}

namespace {

// A small valid content folder. Tests add files to it or write over the default ones before they
// load it, so a test only spells out what it is about.
class ContentFolder {
public:
    ContentFolder() {
        // The position in "scenes" is the index given to LoadScene: 0 builds object A and 1 builds
        // object B. The name "Body" stands for layer 8, which is the number the layer checks
        // expect.
        write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"], "layers": {"8": "Body"}})");
        write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
        write("scenes/b.json", R"({"objects": [{"name": "B"}]})");
    }
    // An existing file is replaced, because the stream truncates on opening. Parent folders are
    // made first, so a path such as templates/guns/Pistol.json works. The stream is a temporary
    // that closes at the end of its statement, so the text is on disk before anything reads it.
    void write(const std::string& rel, const std::string& text) {
        auto path = dir.path() / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::filesystem::path& root() const { return dir.path(); }
    testing::TempDir dir;
};

std::vector<std::string> messages(const std::vector<ContentError>& errors) {
    std::vector<std::string> out;
    for (auto& e : errors) out.push_back(e.toString());
    return out;
}

}  // namespace

TEST(Content, LoadsAssetsTemplatesAndWiresReferences) {
    ContentFolder c;
    c.write("assets/counters.json", R"({"assets": [
        // comments are allowed
        {"type": "Counter", "name": "Coins", "value": 3, "names": ["a", "b"]}]})");
    // Object paths start below the template's root, so "Body/Pelvis" is a grandchild. The template
    // also refers to itself by name, which can only be resolved once it is registered.
    c.write("templates/Fighter.json", R"({"name": "Fighter", "layer": "Body", "children": [
        {"name": "Body", "children": [{"name": "Pelvis", "position": [0, 1, 0]}]}],
        "components": [{"type": "Wiring", "counter": {"asset": "Coins"}, "partner": {"object": "Body/Pelvis"},
                        "partnerTransform": {"object": "Body"}, "offset": [1, 2, 3], "tint": "#ff000080",
                        "templateRoot": {"template": "Fighter"}}]})");
    World world;
    Content content(c.root());
    // Fatal on failure, since the lines below follow pointers that exist only after a full load.
    ASSERT_TRUE(content.Load(world)) << ::testing::PrintToString(messages(content.errors()));

    auto* coins = world.assets().Find<Counter>("Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->value, 3);
    EXPECT_EQ(coins->names, (std::vector<std::string>{"a", "b"}));
    // Loading enables an asset once. A second enable, for example from another pass over the file,
    // would show up here as 2.
    EXPECT_EQ(coins->enables, 1);

    GameObject* proto = world.assets().FindTemplate("Fighter");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->layer(), 8);
    auto* protoWiring = proto->GetComponent<Wiring>();
    EXPECT_EQ(protoWiring->awakeCount, 0) << "templates never wake";

    world.scenes().LoadScene(0);
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation. Pelvis sits at (0, 1, 0) in
    // the template and the copy at (5, 0, 0), which gives the world position (5, 1, 0) checked
    // below.
    GameObject* copy = world.Instantiate(proto, Vector3(5, 0, 0), Quaternion(1, 0, 0, 0));
    auto* w = copy->GetComponent<Wiring>();
    EXPECT_EQ(w->awakeCount, 1);
    EXPECT_EQ(w->counter.get(), coins) << "references outside the copy are kept";
    EXPECT_EQ(w->partner.get(), copy->transform()->Find("Body/Pelvis")->gameObject()) << "inside: remapped";
    EXPECT_EQ(w->partnerTransform.get(), copy->transform()->Find("Body"));
    EXPECT_EQ(w->templateRoot.get(), copy) << "a template's reference to its own root points at the copy";
    EXPECT_FLOAT_EQ(w->partner->transform()->position().y, 1.0f);
    EXPECT_FLOAT_EQ(w->partner->transform()->position().x, 5.0f);
    EXPECT_EQ(w->offset, Vector3(1, 2, 3));
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, so about 0.502 once divided
    // by 255.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
}

TEST(Content, AComponentMayReferToItsOwnType) {
    ContentFolder c;
    // A comes first yet points at B, and B points back, so neither reference can be filled in
    // until both objects exist.
    c.write("scenes/a.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Waypoint", "next": {"object": "B"}}]},
        {"name": "B", "components": [{"type": "Waypoint", "next": {"object": "A"}}]}]})");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world));
    world.scenes().LoadScene(0);
    auto* a = world.Find("A")->GetComponent<Waypoint>();
    // Following the link twice leads from A to B and back to the very same component, which proves
    // that both directions were wired.
    EXPECT_EQ(a->next->next.get(), a);
    EXPECT_EQ(Waypoint::StaticType().findField("next")->typeName, "Ref<Waypoint>");
}

TEST(Content, TemplatesPlaceOtherTemplatesInAnyFileOrder) {
    ContentFolder c;
    // Arena needs guns/Pistol and is itself needed by Outer, so going through the files by name
    // would meet a template before the one it places. "instance" takes the path below templates/
    // without the extension.
    c.write("templates/Arena.json", R"({"name": "Arena", "children": [
        {"instance": "guns/Pistol", "name": "Gun1", "position": [1, 0, 0], "tag": "Loot"}],
        "components": [{"type": "Wiring", "partner": {"object": "Gun1"}}]})");
    // This child gives no name of its own, so it keeps the placed template's name. That is why the
    // lookup below goes through "Arena".
    c.write("templates/Outer.json", R"({"name": "Outer", "children": [{"instance": "Arena"}]})");
    c.write("templates/guns/Pistol.json", R"({"name": "Pistol", "layer": "Body", "children": [{"name": "Muzzle"}],
        "components": [{"type": "Wiring", "partner": {"object": "Muzzle"}}]})");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world)) << ::testing::PrintToString(messages(content.errors()));
    world.scenes().LoadScene(0);

    GameObject* outer = world.Instantiate(world.assets().FindTemplate("Outer"));
    Transform* gun = outer->transform()->Find("Arena/Gun1");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject()->tag(), "Loot") << "the placing file's settings win";
    EXPECT_EQ(gun->gameObject()->layer(), 8) << "the placed template's settings stay where not overridden";
    EXPECT_FLOAT_EQ(gun->position().x, 1);
    auto* gunWiring = gun->gameObject()->GetComponent<Wiring>();
    ASSERT_NE(gunWiring, nullptr);
    // The Pistol's reference to its own Muzzle has to survive two steps of copying, into Arena and
    // then into Outer, and still point inside this particular gun.
    EXPECT_EQ(gunWiring->partner.get(), gun->Find("Muzzle")->gameObject());
    EXPECT_EQ(gunWiring->awakeCount, 1);
    EXPECT_EQ(outer->transform()->Find("Arena")->gameObject()->GetComponent<Wiring>()->partner.get(),
              gun->gameObject());
}

TEST(Content, TemplatesThatPlaceEachOtherAreAnError) {
    ContentFolder c;
    c.write("templates/A.json", R"({"name": "A", "children": [{"instance": "B"}]})");
    // B has two separate faults: it closes the loop with A, and its second child names a template
    // that does not exist. Both must be reported, so finding one may not end the search for the
    // other.
    c.write("templates/B.json", R"({"name": "B", "children": [{"instance": "A"}, {"instance": "Missing"}]})");
    World world;
    Content content(c.root());
    EXPECT_FALSE(content.Load(world));
    const auto all = messages(content.errors());
    ASSERT_EQ(all.size(), 3u) << ::testing::PrintToString(all);
    // Index 1 in the pointer is the second entry of B's children. The missing name is reported
    // ahead of the loop.
    EXPECT_NE(all[0].find("templates/B.json:/children/1/instance: no template \"Missing\""), std::string::npos) << all[0];
    EXPECT_NE(all[1].find("places itself"), std::string::npos);
}

TEST(Content, ErrorsNameFilePointerAndExpectation) {
    struct Case {
        const char* component;
        const char* expectedPointer;
        const char* expectedText;
    };
    // Each row is one component with a single mistake. In the last row the target is found and
    // "Set" exists, but the fixed argument 1 does not choose between the int and float versions,
    // so the call is refused.
    const Case cases[] = {
        {R"({"type": "NoSuchThing"})", "/components/0/type", "unknown component type \"NoSuchThing\""},
        {R"({"type": "Wiring", "ofset": [1, 2, 3]})", "/components/0/ofset", "unknown field \"ofset\" on Wiring"},
        {R"({"type": "Wiring", "offset": [1, "two", 3]})", "/components/0/offset", "expected Vector3"},
        {R"({"type": "Wiring", "counter": {"asset": "Nobody"}})", "/components/0/counter", "no asset named \"Nobody\""},
        {R"({"type": "Wiring", "partner": {"object": "Missing/Part"}})", "/components/0/partner",
         "no object at path \"Missing/Part\""},
        {R"({"type": "Wiring", "counter": {"object": ""}})", "/components/0/counter", "expected Counter"},
        {R"({"type": "Wiring", "onNumber": [{"target": {"asset": "Coins"}, "call": "Explode"}]})",
         "/components/0/onNumber/0/call", "has no operation Explode"},
        {R"({"type": "Wiring", "onPing": [{"target": {"asset": "Coins"}, "call": "Set", "arg": 1}]})",
         "/components/0/onPing/0/call", "overloaded"},
    };
    for (const Case& tc : cases) {
        // Folder, world and content are new for each row, so errors and assets from one row cannot
        // reach the next.
        ContentFolder c;
        c.write("assets/a.json", R"({"assets": [{"type": "Counter", "name": "Coins"}]})");
        // The component becomes the first entry of the template's list, which is why the expected
        // pointers start with /components/0.
        c.write("templates/T.json", std::string(R"({"name": "T", "components": [)") + tc.component + "]}");
        World world;
        Content content(c.root());
        EXPECT_FALSE(content.Load(world)) << tc.component;
        // Exactly one error: a single mistake must not set off follow-up errors elsewhere.
        ASSERT_EQ(content.errors().size(), 1u) << ::testing::PrintToString(messages(content.errors()));
        const ContentError& e = content.errors()[0];
        EXPECT_EQ(e.file, "templates/T.json");
        EXPECT_EQ(e.pointer, tc.expectedPointer) << tc.component;
        EXPECT_NE(e.message.find(tc.expectedText), std::string::npos) << e.message;
    }
}

TEST(Content, CheckListsEveryProblemIncludingScenesAndBadJson) {
    ContentFolder c;
    c.write("assets/a.json", R"({"assets": [{"type": "Counter", "name": "Coins", "value": "many"}]})");
    c.write("templates/Broken.json", R"({"name": "Broken", )");
    c.write("scenes/b.json", R"({"objects": [{"name": "B", "components": [{"type": "Wiring", "partner": {"object": "Nope"}}]}]})");
    // Check needs only the folder, not a World, and it also goes through scenes that no one has
    // asked to load.
    const auto errors = Content::Check(c.root());
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(messages(errors));
    // The order matters to the checks here: the file that does not parse comes first, then the bad
    // asset value, then the scene's broken reference.
    EXPECT_EQ(errors[0].file, "templates/Broken.json");
    EXPECT_NE(errors[0].message.find("not valid JSON"), std::string::npos);
    EXPECT_EQ(errors[1].pointer, "/assets/0/value");
    EXPECT_EQ(errors[2].file, "scenes/b.json");
    EXPECT_EQ(errors[2].pointer, "/objects/0/components/0/partner");
}

TEST(ResponseList, CallsWithPayloadFixedArgumentOrNothing) {
    ContentFolder c;
    c.write("assets/a.json", R"({"assets": [{"type": "Counter", "name": "Coins"}]})");
    // The raw string needs the delimiter J, because the text holds "Set(float)" followed by a
    // quote, and that pair of characters would end a plain raw string early.
    c.write("scenes/a.json", R"J({"objects": [{"name": "Hub", "components": [{"type": "Wiring",
        "onNumber": [{"target": {"asset": "Coins"}, "call": "Add"},
                     {"target": {"asset": "Coins"}, "call": "Add", "arg": 100},
                     {"target": {"asset": "Coins"}, "call": "Bump"}],
        "onPing": [{"target": {"asset": "Coins"}, "call": "Set(float)", "arg": 2.5}]}]}]})J");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world)) << ::testing::PrintToString(messages(content.errors()));
    world.scenes().LoadScene(0);
    auto* hub = world.FindObjectOfType<Wiring>();
    ASSERT_NE(hub, nullptr);
    auto* coins = world.assets().Find<Counter>("Coins");
    hub->onNumber.Invoke(7);
    // The first Add receives the payload 7, the second uses its fixed 100 in place of the payload,
    // and Bump adds 1, giving 108 from a start of 0.
    EXPECT_EQ(coins->value, 7 + 100 + 1);
    hub->onPing.Invoke();
    EXPECT_FLOAT_EQ(coins->scale, 2.5f);

    // A call whose target is gone is skipped.
    ResponseList<> list;
    GameObject* temp = world.CreateGameObject("Temp");
    auto* wiring = temp->AddComponent<Wiring>();
    wiring->counter = coins;
    LogCapture log;
    // An unknown operation is refused when it is added, with a logged error, rather than at
    // Invoke. The capture has to exist before this call to see the message.
    EXPECT_FALSE(list.AddCall(temp, "NoSuchOperation"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "response call NoSuchOperation: no such operation"));
    EXPECT_TRUE(list.AddCall(coins, "Add", 1));
    list.Invoke();
    // Goes from 108 to 109 through the fixed argument 1. The refused call left nothing behind in
    // the list.
    EXPECT_EQ(coins->value, 109);
}

TEST(ResponseList, FixedObjectArgumentsFromContentFollowTheCopy) {
    ContentFolder c;
    // Both the call's target and its argument lie inside the template, so each copy must have the
    // two of them remapped.
    c.write("templates/Turret.json", R"({"name": "Turret",
        "children": [{"name": "Barrel", "components": [{"type": "Aimer"}], "children": [{"name": "Tip"}]}],
        "components": [{"type": "Wiring",
            "onPing": [{"target": {"object": "Barrel"}, "call": "Aim", "arg": {"object": "Barrel/Tip"}}]}]})");
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world)) << ::testing::PrintToString(messages(content.errors()));
    world.scenes().LoadScene(0);
    GameObject* turret = world.assets().FindTemplate("Turret");
    GameObject* first = world.Instantiate(turret);
    GameObject* second = world.Instantiate(turret);
    for (GameObject* copy : {first, second}) {
        copy->GetComponent<Wiring>()->onPing.Invoke();
        Transform* barrel = copy->transform()->Find("Barrel");
        // Comparing with a list of one also shows that copies stay apart: had the first copy's
        // call reached the second's barrel, the second would hold two entries.
        EXPECT_EQ(barrel->GetComponent<Aimer>()->aimedAt, std::vector<Transform*>{barrel->Find("Tip")})
            << "each copy's call aims at its own tip";
    }
    // Written back out, an object argument carries the target's name and the component type, here
    // "Tip" and "Transform", and not the path that content used.
    EXPECT_EQ(WriteResponseCalls(first->GetComponent<Wiring>()->onPing.calls())[0]["arg"],
              Json({{"object", "Tip"}, {"component", "Transform"}}));
}

TEST(Scenes, SingleAdditiveAndAsynchronousLoads) {
    ContentFolder c;
    World world;
    Content content(c.root());
    ASSERT_TRUE(content.Load(world));
    world.scenes().LoadScene(0);
    ASSERT_NE(world.Find("A"), nullptr);
    GameObject* keeper = world.CreateGameObject("Keeper");
    // Without this mark the Single load further down would remove Keeper together with the objects
    // of the scenes.
    world.DontDestroyOnLoad(keeper);

    world.scenes().LoadScene(1, LoadSceneMode::Additive);
    EXPECT_NE(world.Find("A"), nullptr);
    EXPECT_NE(world.Find("B"), nullptr);
    EXPECT_EQ(world.scenes().loadedScenes().size(), 2u);

    auto op = world.scenes().LoadSceneAsync(0, LoadSceneMode::Single);
    // Even a small scene is not finished when the call returns, so callers have time to subscribe
    // to completed before it fires.
    EXPECT_FALSE(op->isDone);
    int completions = 0;
    auto subscription1 = op->completed.Add([&](AsyncOperation*) { ++completions; });
    world.Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone) << "finished on a later frame";
    // Checked before the next Step, so the completion is tied to the first one.
    EXPECT_EQ(completions, 1);
    world.Step(1 / 60.0f);
    // B came in with the additive load. Its absence shows that a Single load clears every loaded
    // scene and not just the latest.
    EXPECT_EQ(world.Find("B"), nullptr);
    EXPECT_NE(world.Find("A"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), keeper) << "marked objects survive scene loads";

    // Inside a frame, a load finishes at the start of the next one.
    world.Find("A")->AddComponent<SceneSwitcher>();
    // This frame runs the switcher's Update, which asks for scene 1. A must still be there
    // afterwards, and the swap to B shows only after the next Step.
    world.Step(1 / 60.0f);
    EXPECT_NE(world.Find("A"), nullptr);
    world.Step(1 / 60.0f);
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_NE(world.Find("B"), nullptr);
}

}  // namespace sk
