// The event wiring read from content files: raisers in fields and responses, listeners with
// the events their calls raise, followed into placed templates, and the dead-wiring checks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/content_wiring.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A small content folder: Won is raised by a referee's field and by a button, heard by a
// listener that calls the board inside a placed template, whose bookkeeping raises Save, which
// a listener answers by saving. Deaf's listener waits for an event nothing raises; Orphan is
// wired nowhere; Shout is raised and nobody listens.
class Wiring : public ::testing::Test {
protected:
    void SetUp() override {
        Write(root() / "assets/events.json", R"j({"assets": [
            {"type": "GameEvent", "name": "Won"}, {"type": "GameEvent", "name": "Save"},
            {"type": "GameEvent", "name": "Deaf"}, {"type": "GameEvent", "name": "Orphan"},
            {"type": "GameEvent", "name": "Shout"}]})j");
        Write(root() / "templates/parts/Board.json", R"j(// the board
            {"name": "Board", "children": [
              {"name": "Inner", "components": [{"type": "KnockoutDataHandler", "triggerSave": {"asset": "Save"}}]}]})j");
        Write(root() / "scenes/s.json", R"j({"objects": [
            {"name": "Referee", "components": [{"type": "GameManager", "OnRoundFinished": {"asset": "Won"},
                                                 "OnRoundLost": {"asset": "Shout"}}]},
            {"name": "Hear", "components": [{"type": "GameEventListeners", "Event": {"asset": "Won"},
               "Response": [{"target": {"object": "Board/Inner", "component": "KnockoutDataHandler"}, "call": "OnKnockoutOpen"}]}]},
            {"instance": "parts/Board", "name": "Board"},
            {"name": "Saver", "components": [{"type": "DataCenter"},
               {"type": "GameEventListeners", "Event": {"asset": "Save"},
                "Response": [{"target": {"object": "Saver", "component": "DataCenter"}, "call": "SaveUsingSaveDataHolder"}]}]},
            {"name": "Button", "components": [{"type": "Button", "onClick": [{"target": {"asset": "Won"}, "call": "Raise()"}]}]},
            {"name": "Deafy", "components": [{"type": "GameEventListeners", "Event": {"asset": "Deaf"}}]},
            {"name": "Crate", "components": [{"type": "DestructableObject"}]}
          ]})j");
    }
    std::filesystem::path root() const { return dir_.path() / "content"; }
    std::filesystem::path outside() const { return dir_.path(); }

private:
    sk::testing::TempDir dir_;
};

TEST_F(Wiring, RaisersAndListenersWithTheirPlaces) {
    const sk::ContentWiring w = sk::ContentWiring::Read(root());
    const sk::EventWiring* won = w.find("Won");
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->declared.toString(), "assets/events.json /assets/0");
    ASSERT_EQ(won->raisers.size(), 2u);
    EXPECT_EQ(won->raisers[0].by, "GameManager.OnRoundFinished");
    EXPECT_EQ(won->raisers[0].at.toString(), "scenes/s.json /objects/0/components/0/OnRoundFinished");
    EXPECT_EQ(won->raisers[1].by, "Button.onClick: Raise()");
    EXPECT_EQ(won->raisers[1].at.toString(), "scenes/s.json /objects/4/components/0/onClick/0");
    ASSERT_EQ(won->listeners.size(), 1u);
    EXPECT_EQ(won->listeners[0].at.toString(), "scenes/s.json /objects/1/components/0");
    ASSERT_EQ(won->listeners[0].calls.size(), 1u);
    const sk::WiringCall& call = won->listeners[0].calls[0];
    EXPECT_EQ(call.call, "KnockoutDataHandler.OnKnockoutOpen");
    // Found inside the placed template, at the template's own file.
    ASSERT_EQ(call.raises.size(), 1u);
    EXPECT_EQ(call.raises[0].event, "Save");
    EXPECT_EQ(call.raises[0].at.toString(), "templates/parts/Board.json /children/0/components/0/triggerSave");
    const std::string path = w.DescribePath(*won);
    EXPECT_LT(path.find("KnockoutDataHandler.OnKnockoutOpen"), path.find("Save (GameEvent"));
    EXPECT_LT(path.find("Save (GameEvent"), path.find("DataCenter.SaveUsingSaveDataHolder on Saver")) << path;
}

TEST_F(Wiring, DeadWiringIsReportedWhereItLies) {
    const sk::ContentWiring w = sk::ContentWiring::Read(root());
    std::string errors, warnings;
    for (const sk::ContentError& e : w.Problems()) errors += e.toString() + "\n";
    for (const sk::ContentError& e : w.Warnings()) warnings += e.toString() + "\n";
    EXPECT_EQ(errors,
              // An obstacle finds its event by name; this content has no such asset.
              "scenes/s.json:/objects/6/components/0: DestructableObject raises the event \"OnObstacleDestroyed\" by name, "
              "and no event asset has that name\n"
              "scenes/s.json:/objects/5/components/0: GameEventListeners on Deafy answers \"Deaf\", which nothing raises\n")
        << errors;
    EXPECT_NE(warnings.find("assets/events.json:/assets/3: event \"Orphan\" is wired nowhere"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("assets/events.json:/assets/4: event \"Shout\" is raised (GameManager.OnRoundLost on Referee"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("\"Won\""), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("\"Save\""), std::string::npos) << warnings;
}

// A field the placing file sets hides the template's value of that field.
TEST_F(Wiring, APlacingFilesFieldHidesTheTemplatesValue) {
    Write(root() / "scenes/s.json", R"j({"objects": [
        {"name": "Hear", "components": [{"type": "GameEventListeners", "Event": {"asset": "Won"},
           "Response": [{"target": {"object": "Board/Inner", "component": "KnockoutDataHandler"}, "call": "OnKnockoutOpen"}]}]},
        {"instance": "parts/Board", "name": "Board", "overrides": [
           {"path": "Inner", "components": [{"type": "KnockoutDataHandler", "triggerSave": {"asset": "Shout"}}]}]}
      ]})j");
    const sk::ContentWiring w = sk::ContentWiring::Read(root());
    const sk::WiringCall& call = w.find("Won")->listeners.at(0).calls.at(0);
    ASSERT_EQ(call.raises.size(), 1u);
    EXPECT_EQ(call.raises[0].event, "Shout");
    EXPECT_EQ(call.raises[0].at.toString(), "scenes/s.json /objects/1/overrides/0/components/0/triggerSave");
}

// The wiring reads what the loader reads: a link to a file outside the content is never
// followed (the loader reports it), a link to a file inside it is.
TEST_F(Wiring, OnlyFilesOfTheContentAreRead) {
    Write(outside() / "elsewhere.json", R"j({"assets": [{"type": "GameEvent", "name": "Outside"}]})j");
    Write(root() / "shared/events.json", R"j({"assets": [{"type": "GameEvent", "name": "Shared"}]})j");
    std::filesystem::create_symlink(outside() / "elsewhere.json", root() / "assets/outside.json");
    std::filesystem::create_symlink(root() / "shared/events.json", root() / "assets/shared.json");
    const sk::ContentWiring w = sk::ContentWiring::Read(root());
    EXPECT_EQ(w.find("Outside"), nullptr);
    ASSERT_NE(w.find("Shared"), nullptr);
    EXPECT_EQ(w.find("Shared")->declared.toString(), "assets/shared.json /assets/0");
}

}  // namespace
}  // namespace game
