// Every gun is a variant of one base template and holds only what makes it that gun; what the
// game instantiates from it is kept in a snapshot, so a change to the base or to the loader's
// variants that alters a gun shows here, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/combat/weapon_list.h"

namespace game {
namespace {

// The default is relative, so without SKYKNOCK_CONTENT the tests must run from the folder that
// holds content.
std::filesystem::path ContentRoot() {
    const char* env = std::getenv("SKYKNOCK_CONTENT");
    return env ? env : "content";
}

const std::filesystem::path kSnapshot = "tests/game/combat/gun_templates.snapshot";
constexpr const char* kBase = "guns/GunBase";

sk::Json Vec(sk::Vector3 v) { return sk::Json::array({v.x, v.y, v.z}); }

// One line per object and one per component: the object's settings and every reflected field.
void Dump(const sk::GameObject& go, const std::string& path, std::vector<std::string>& lines) {
    const sk::Transform* t = go.transform();
    const sk::Quaternion q = t->localRotation();
    // The rotation is written w first, the order in which the sk::Quaternion constructor takes it,
    // so a snapshot line can be compared with code directly.
    sk::Json object{{"name", go.name()},       {"tag", go.tag()},
                    {"layer", go.layer()},     {"active", go.activeSelf()},
                    {"position", Vec(t->localPosition())}, {"rotation", sk::Json::array({q.w, q.x, q.y, q.z})},
                    {"scale", Vec(t->localScale())}};
    lines.push_back(path + " " + object.dump());
    for (const auto& c : go.components()) {
        // The transform's settings are already in the object's line above.
        if (c.get() == go.transform()) continue;
        sk::Json fields = sk::Json::object();
        const sk::TypeInfo& type = c->type();
        // A field may be declared by a base type, so the component is first converted to the type
        // that owns the field before the field is read from it.
        type.forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo& owner) {
            fields[f.name] = f.write(owner.fromObject(c.get()));
        });
        lines.push_back(path + " " + type.name + " " + fields.dump());
    }
    // Parents come before their children, in child order, so reordering children also changes the
    // snapshot.
    for (const sk::Transform* child : t->children())
        Dump(*child->gameObject(), path + "/" + child->gameObject()->name(), lines);
}

// Dumps the guns in list order from a fresh world. The checks are EXPECT because ASSERT cannot be
// used in a function that returns a value; a missing list gives an empty result, which the caller
// rejects.
std::vector<std::string> DumpListedGuns() {
    sk::World world;
    sk::Content content(ContentRoot());
    EXPECT_TRUE(content.Load(world)) << (content.errors().empty() ? "" : content.errors().front().toString());
    auto* list = world.assets().Find<WeaponList>("WeaponList");
    EXPECT_NE(list, nullptr);
    std::vector<std::string> lines;
    if (!list) return lines;
    for (const auto& gun : list->weapons) {
        EXPECT_TRUE(gun);
        if (!gun) continue;
        // No frame is run before the dump, so the lines show the gun as instantiated and not as
        // play has changed it.
        sk::GameObject* copy = world.Instantiate(gun.get(), sk::Vector3(0), sk::Quaternion(1, 0, 0, 0));
        Dump(*copy, copy->name(), lines);
    }
    return lines;
}

// Reads the template's own file, because an instantiated gun does not show whether its values came
// from the base or were copied out in full.
TEST(GunTemplates, EveryListedGunIsAVariantOfTheBase) {
    sk::World world;
    sk::Content content(ContentRoot());
    ASSERT_TRUE(content.Load(world));
    auto* list = world.assets().Find<WeaponList>("WeaponList");
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->weapons.empty());
    for (const auto& gun : list->weapons) {
        ASSERT_TRUE(gun);
        std::string path;
        // The list holds template roots, not paths, so the path is found by searching the
        // templates for the same root pointer.
        for (const auto& [p, root] : world.assets().templates())
            if (root == gun.get()) path = p;
        ASSERT_FALSE(path.empty());
        EXPECT_NE(path, kBase) << "the base is no gun of its own";
        std::ifstream in(ContentRoot() / "templates" / (path + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        sk::Json node;
        sk::JsonParseError error;
        ASSERT_TRUE(sk::ParseJson(text.str(), node, error, {.ignoreComments = true})) << path;
        // A file with no "instance" key yields the empty default, which differs from the base path
        // and so fails here.
        EXPECT_EQ(node.value("instance", ""), kBase) << path << " copies a whole gun instead of placing the base";
    }
}

// With SKYKNOCK_UPDATE_SNAPSHOT=1 the test writes the snapshot from the content, for a change
// to a gun that is meant.
TEST(GunTemplates, InstantiatedGunsMatchTheirSnapshotFieldByField) {
    const std::vector<std::string> now = DumpListedGuns();
    // Checked before the update branch, so content that yields no guns cannot overwrite the
    // snapshot with an empty file.
    ASSERT_FALSE(now.empty());
    // The presence of the variable decides, not its value.
    if (std::getenv("SKYKNOCK_UPDATE_SNAPSHOT")) {
        std::ofstream out(kSnapshot);
        for (const std::string& line : now) out << line << "\n";
        // Reported as skipped, so a run that rewrote the snapshot does not look like one that
        // compared it.
        GTEST_SKIP() << "wrote " << kSnapshot;
    }
    std::ifstream in(kSnapshot);
    ASSERT_TRUE(in) << "no " << kSnapshot << " (run from the repository folder)";
    std::vector<std::string> want;
    for (std::string line; std::getline(in, line);) want.push_back(line);
    for (size_t i = 0; i < std::max(now.size(), want.size()); ++i) {
        const std::string got = i < now.size() ? now[i] : "(nothing)";
        const std::string expected = i < want.size() ? want[i] : "(nothing)";
        if (got != expected) {
            ADD_FAILURE() << "line " << i + 1 << " of " << kSnapshot << "\n  want " << expected << "\n  got  " << got
                          << "\n(a meant change: SKYKNOCK_UPDATE_SNAPSHOT=1 ctest -R GunTemplates)";
            // Stops at the first difference, since one inserted line would shift the rest and bury
            // the cause.
            return;
        }
    }
}

}  // namespace
}  // namespace game
