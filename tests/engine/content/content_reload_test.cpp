// Content saved while the game runs: checked whole first, then applied to the live assets (run
// state kept), with templates and scenes waiting for the next scene start; a broken edit
// changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/content_reload.h"
#include "engine/core/content_watcher.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace sk {

// A designer's tuning with a table built on enable and a run-state field.
class Tuning : public Asset {
    SK_OBJECT(Tuning, Asset)
public:
    // These defaults matter to a reload: a field that the edited entry no longer gives goes back
    // to them.
    float speed = 1;
    int damage = 10;
    int levels = 2;
    int progress = 0;  // run state: the game moves it, content only starts it
    Ref<Tuning> partner;
    std::vector<int> table;  // built from levels, as a curve builds its table
    // Not a reflected field, so content cannot set it. The tests use it to tell whether a reload
    // enabled the asset again or left it alone.
    int enables = 0;
    // Runs on load and again when a reload changes the asset, so it rebuilds the whole table
    // instead of adding to it. Damage 25 with 3 levels gives 25, 50, 75; a negative number of
    // levels gives an empty table.
    void OnEnable() override {
        ++enables;
        table.assign(static_cast<size_t>(std::max(levels, 0)), 0);
        for (size_t i = 0; i < table.size(); ++i) table[i] = damage * static_cast<int>(i + 1);
    }
};
SK_REFLECT(Tuning) {
    SK_FIELDS(speed, damage, levels, progress, partner);
    // A reload keeps the live value of such a field, even when the edited entry gives another.
    t.runState({"progress"});
}

// Reads its tuning every frame.
class SpeedReader : public Component {
    SK_OBJECT(SpeedReader, Component)
public:
    Ref<Tuning> tuning;
    float seen = 0;
    // Goes through the reference every frame and keeps no copy of the tuning, so a reload shows up
    // at the next step. With no tuning it sees 0.
    void Update() override { seen = tuning ? tuning->speed : 0; }
};
SK_REFLECT(SpeedReader) { SK_FIELDS(tuning); }

// Copies its tuning when it starts, as a gun's shooter copies the gun's settings.
class DamageCopier : public Component {
    SK_OBJECT(DamageCopier, Component)
public:
    Ref<Tuning> tuning;
    int damage = 0;
    // Copied once, so a reload does not reach a shooter that has already started.
    void Start() override { damage = tuning ? tuning->damage : 0; }
};
SK_REFLECT(DamageCopier) { SK_FIELDS(tuning); }

namespace {

namespace fs = std::filesystem;

// The content as the game starts, written again to mend a broken edit. Jet gives neither damage
// nor levels and so has the type's defaults, 10 and 2.
constexpr const char* kTunings = R"({"assets": [
    {"type": "Tuning", "name": "Gun", "speed": 2, "damage": 10, "levels": 3},
    {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Gun"}}]})";

// A small game running from files in a temporary folder. A test rewrites some of the files with
// write, calls Reload, and compares the report with the state of the live world, stepping the
// world where a component has to see the change.
class LiveGame : public ::testing::Test {
protected:
    // The order counts: the files must exist before Load reads them, and the scene is loaded and
    // stepped before ContentReload is made, so that each test edits a game already in play.
    void SetUp() override {
        write("build.json", R"({"scenes": ["scenes/round.json"]})");
        write("scenes/round.json", R"({"objects": [{"name": "Arena", "components": [
            {"type": "SpeedReader", "tuning": {"asset": "Gun"}}]}]})");
        write("templates/Shooter.json", R"({"name": "Shooter", "components": [
            {"type": "DamageCopier", "tuning": {"asset": "Gun"}}]})");
        write("assets/tunings.json", kTunings);
        content = std::make_unique<Content>(dir.path());
        ASSERT_TRUE(content->Load(world));
        world.scenes().LoadScene(0);
        world.Step(1.0f / 60);
        reload = std::make_unique<ContentReload>(world, *content);
    }
    // Written elsewhere and renamed over the old file, as many editors save.
    void write(const std::string& rel, const std::string& text) {
        const fs::path path = dir.path() / rel;
        fs::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the rename puts it in place of the old one.
        std::ofstream(path.string() + ".saving") << text;
        fs::rename(path.string() + ".saving", path);
    }
    // Looked up by name at each call, so a test sees whatever the store holds at that moment. The
    // asset must exist, as the result is dereferenced at once.
    Tuning& gun() { return *world.assets().Find<Tuning>("Gun"); }
    Tuning& jet() { return *world.assets().Find<Tuning>("Jet"); }
    // Copies the template that the store gives at this moment, then steps once so that Start has
    // run and the damage is copied before the caller looks.
    DamageCopier* newShooter() {
        GameObject* copy = world.Instantiate(world.assets().FindTemplate("Shooter"));
        world.Step(1.0f / 60);
        return copy->GetComponent<DamageCopier>();
    }
    // Tells the old arena from the new one by the object that carries the reader, or gives an
    // empty name when the scene has none.
    std::string arenaName() {
        auto* reader = world.FindObjectOfType<SpeedReader>();
        return reader ? reader->gameObject()->name() : "";
    }

    // Members are destroyed in reverse order: the reload goes before the content and world it was
    // made from, and the folder goes last.
    testing::TempDir dir;
    World world;
    std::unique_ptr<Content> content;
    std::unique_ptr<ContentReload> reload;
};

TEST_F(LiveGame, AFieldReadEachFrameChangesAtOnceAndACopiedOneFromTheNextStart) {
    // Started before the edit, so it holds the old damage for comparison with a shooter started
    // after it.
    DamageCopier* before = newShooter();
    ASSERT_EQ(before->damage, 10);
    write("assets/tunings.json", R"({"assets": [
        {"type": "Tuning", "name": "Gun", "speed": 7, "damage": 25, "levels": 3},
        {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Gun"}}]})");
    const ContentReloadReport report = reload->Reload();
    // The message after the check is evaluated only when the check fails, so front is not called
    // on an empty list of problems.
    ASSERT_FALSE(report.refused()) << report.problems.front().toString();
    EXPECT_EQ(report.assetsChanged, std::vector<std::string>{"Gun"}) << "Jet's entry did not change";
    world.Step(1.0f / 60);
    EXPECT_EQ(world.FindObjectOfType<SpeedReader>()->seen, 7) << "read every frame: the next frame sees it";
    EXPECT_EQ(before->damage, 10) << "copied at its start: a live copy keeps what it copied";
    EXPECT_EQ(newShooter()->damage, 25) << "the next one to start copies the new value";
    EXPECT_EQ(gun().table, (std::vector<int>{25, 50, 75})) << "enabled again: its table is built anew";
    // Once for loading and once for the reload.
    EXPECT_EQ(gun().enables, 2);
    EXPECT_EQ(jet().enables, 1) << "an asset whose entry did not change is left alone";
    // Gun was changed in place and not replaced by a new object, so Jet's reference holds although
    // Jet itself was not touched.
    EXPECT_EQ(jet().partner.get(), &gun()) << "references still lead to the same live asset";
}

TEST_F(LiveGame, RunStateKeepsItsLiveValueAndAFieldLeftOutGoesBackToItsDefault) {
    // Set as play would set it. The edit below gives progress 5, which must not win over this
    // value.
    gun().progress = 42;
    write("assets/tunings.json", R"({"assets": [
        {"type": "Tuning", "name": "Gun", "speed": 2, "progress": 5, "levels": 3},
        {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Gun"}}]})");
    const ContentReloadReport report = reload->Reload();
    ASSERT_FALSE(report.refused());
    EXPECT_EQ(gun().progress, 42) << "run state is the game's, not the designer's";
    EXPECT_EQ(gun().damage, 10) << "no longer given: the type's default";
    // Only the progress value is reported as needing a restart; the dropped damage was applied at
    // once.
    ASSERT_EQ(report.needsRestart.size(), 1u);
    EXPECT_NE(report.needsRestart[0].find("Gun.progress is run state"), std::string::npos);
}

// One bad edit and where it must be reported. The pointer is compared as a beginning only, so a
// problem may point deeper than the place given here.
struct BrokenEdit {
    const char* what;
    const char* file;
    const char* text;
    const char* pointer;  // of the first problem
};

TEST_F(LiveGame, ABrokenEditChangesNothingAndSaysWhereItIsBroken) {
    // The edits to the tunings file also raise the gun's speed to 9, so that a reload which
    // applied the good part of a bad file would be caught.
    const BrokenEdit edits[] = {
        {"not JSON", "assets/tunings.json", R"({"assets": [{"type": "Tuning", "name": "Gun", "speed": 9,)", "/assets/0"},
        {"an unknown field", "assets/tunings.json",
         R"({"assets": [{"type": "Tuning", "name": "Gun", "speed": 9, "sped": 1},
                        {"type": "Tuning", "name": "Jet", "partner": {"asset": "Gun"}}]})",
         "/assets/0/sped"},
        {"a wrong kind of value", "assets/tunings.json",
         R"({"assets": [{"type": "Tuning", "name": "Gun", "speed": 9, "damage": "lots"},
                        {"type": "Tuning", "name": "Jet", "partner": {"asset": "Gun"}}]})",
         "/assets/0/damage"},
        {"a reference to nothing", "assets/tunings.json",
         R"({"assets": [{"type": "Tuning", "name": "Gun", "speed": 9},
                        {"type": "Tuning", "name": "Jet", "partner": {"asset": "Gone"}}]})",
         "/assets/1/partner"},
        {"a good asset file with a broken template", "templates/Shooter.json",
         R"({"name": "Shooter", "components": [{"type": "DamageCopier", "tuning": {"asset": "Nobody"}}]})",
         "/components/0/tuning"},
    };
    for (const BrokenEdit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // A good change to the gun alongside, so a half-applied edit would show.
        if (std::string(edit.file) != "assets/tunings.json")
            write("assets/tunings.json", R"({"assets": [
                {"type": "Tuning", "name": "Gun", "speed": 9, "damage": 10, "levels": 3},
                {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Gun"}}]})");
        write(edit.file, edit.text);
        // Made anew for each edit and after the files are written, so an earlier edit's messages
        // cannot satisfy the checks below.
        LogCapture log;
        const ContentReloadReport report = reload->Reload();
        ASSERT_TRUE(report.refused());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "the edit is not applied")) << "the log says so too";
        for (const auto& problem : report.problems) EXPECT_TRUE(log.Contains(LogLevel::Error, problem.toString()));
        EXPECT_EQ(report.problems.front().file, edit.file);
        // A search from the back limited to position 0 finds the text only at the very start,
        // which makes this a test for a prefix.
        EXPECT_EQ(report.problems.front().pointer.rfind(edit.pointer, 0), 0u) << report.problems.front().toString();
        EXPECT_EQ(reload->problems().size(), report.problems.size()) << "kept for the screen until mended";
        EXPECT_EQ(gun().speed, 2) << "nothing of a refused edit is applied";
        // Still 1 on later passes of the loop too: the reload that mended the edit before found
        // the gun's entry as it was running and did not enable it again.
        EXPECT_EQ(gun().enables, 1);
        EXPECT_EQ(world.assets().FindTemplate("Shooter")->GetComponent<DamageCopier>()->tuning.get(), &gun());
        // Mended: the files as the game runs them again, and the problems go.
        write(edit.file, std::string(edit.file) == "assets/tunings.json" ? kTunings
                                                                         : R"({"name": "Shooter", "components": [
            {"type": "DamageCopier", "tuning": {"asset": "Gun"}}]})");
        // Needed for the template's case, where the gun's file was changed as well. For the other
        // cases it writes the same text a second time.
        write("assets/tunings.json", kTunings);
        EXPECT_FALSE(reload->Reload().refused());
        EXPECT_TRUE(reload->problems().empty());
        EXPECT_EQ(gun().speed, 2);
    }
}

// A second asset type without fields, there so that an entry can keep the name Jet and change its
// type.
class Other : public Asset {
    SK_OBJECT(Other, Asset)
};
SK_REFLECT(Other) {}

TEST_F(LiveGame, AnAssetThatChangesItsTypeIsRefusedAndOneAddedJoinsTheLiveStore) {
    // The gun's new speed of 8 is valid by itself, but it shares the reload with Jet's change of
    // type and must be held back with it.
    write("assets/tunings.json", R"({"assets": [
        {"type": "Tuning", "name": "Gun", "speed": 8, "damage": 10, "levels": 3}, {"type": "Other", "name": "Jet"}]})");
    LogCapture log;
    const ContentReloadReport refused = reload->Reload();
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the edit is not applied (1 problem)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, refused.problems.front().toString()));
    EXPECT_EQ(refused.problems.front().toString(),
              "assets/tunings.json:/assets/1/type: \"Jet\" was a Tuning when the game started; a data asset's type "
              "changes when the game starts again");
    EXPECT_EQ(gun().speed, 2) << "refused whole";

    // The new asset is in a file of its own while Jet, in another file, refers to it. The reload
    // must therefore have Rocket in place when it resolves Jet's partner.
    write("assets/more.json", R"({"assets": [{"type": "Tuning", "name": "Rocket", "damage": 90, "levels": 1}]})");
    write("assets/tunings.json", R"({"assets": [
        {"type": "Tuning", "name": "Gun", "speed": 2, "damage": 10, "levels": 3},
        {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Rocket"}}]})");
    const ContentReloadReport added = reload->Reload();
    ASSERT_FALSE(added.refused()) << added.problems.front().toString();
    auto* rocket = world.assets().Find<Tuning>("Rocket");
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->enables, 1) << "enabled once, as loading enables an asset";
    // One level of damage 90, so OnEnable ran after the entry's values were set; before that the
    // table would have come from the defaults, 10 and 20.
    EXPECT_EQ(rocket->table, std::vector<int>{90});
    EXPECT_EQ(jet().partner.get(), rocket);
}

TEST_F(LiveGame, TemplatesAndScenesChangeAtTheNextSceneBuiltInPlaceOfTheOthers) {
    write("templates/Shooter.json", R"({"name": "Shooter", "components": [
        {"type": "DamageCopier", "tuning": {"asset": "Jet"}}]})");
    write("scenes/round.json", R"({"objects": [{"name": "NewArena", "components": [
        {"type": "SpeedReader", "tuning": {"asset": "Jet"}}]}]})");
    // Accepted but not yet in force: the report lists both files as waiting, and the checks that
    // follow must still find the old scene and template.
    const ContentReloadReport report = reload->Reload();
    ASSERT_FALSE(report.refused()) << report.problems.front().toString();
    EXPECT_EQ(report.waitingForSceneStart, (std::vector<std::string>{"scenes/round.json", "templates/Shooter.json"}));
    EXPECT_TRUE(reload->sceneChangesWaiting());
    // Kept from before the scene change, to show afterwards that the store gives another template
    // and that this one still lives.
    GameObject* oldTemplate = world.assets().FindTemplate("Shooter");
    EXPECT_EQ(newShooter()->tuning.get(), &gun()) << "the round in play keeps its templates";
    EXPECT_EQ(arenaName(), "Arena");

    // Starting a scene is what brings the waiting changes in, here by loading the same scene index
    // again.
    world.scenes().LoadScene(0);
    world.Step(1.0f / 60);
    EXPECT_FALSE(reload->sceneChangesWaiting());
    EXPECT_EQ(arenaName(), "NewArena");
    // Jet's speed is 5 and Gun's is 2, so the new scene's reader follows the edited reference.
    EXPECT_EQ(world.FindObjectOfType<SpeedReader>()->seen, 5);
    EXPECT_NE(world.assets().FindTemplate("Shooter"), oldTemplate);
    EXPECT_EQ(newShooter()->tuning.get(), &jet());
    EXPECT_TRUE(oldTemplate->alive()) << "copies made from the old template may still be in use";
}

TEST_F(LiveGame, AnEditorsSaveByRenameIsSeenAndApplied) {
    // Made before the save, as it can only report what happens while it is watching.
    ContentWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    write("assets/tunings.json", R"({"assets": [
        {"type": "Tuning", "name": "Gun", "speed": 3, "damage": 10, "levels": 3},
        {"type": "Tuning", "name": "Jet", "speed": 5, "partner": {"asset": "Gun"}}]})");
    // One save writes a .saving file and then renames it, yet only the final name is reported, and
    // once.
    EXPECT_EQ(watcher.TakeChanges(), std::vector<std::string>{"assets/tunings.json"});
    EXPECT_FALSE(reload->Reload().refused());
    EXPECT_EQ(gun().speed, 3);
    // Reload is called with no save in between: an entry equal to what the game already runs does
    // not count as changed.
    EXPECT_TRUE(reload->Reload().assetsChanged.empty()) << "the same files again change nothing";
}

}  // namespace
}  // namespace sk
