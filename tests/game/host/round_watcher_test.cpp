// The round observer of the autoplay and the simulator hears the round's end from the referee's
// own events: whatever the event assets are called, in whatever order they come.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"
#include "game/host/round_watcher.h"
#include "game/match/game_manager.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;


// The referee's events, as the round raises them.
enum class Raised { Finished, Lost, KnockoutVictory, Kill };

// Starts the game on a given content folder, then raises events directly on the assets that the
// referee and a fighter refer to. The tests thus set the order of events themselves, without
// playing a round or knowing what the assets are called.
class Watching : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros leave the enclosing function with a plain return.
    void Open(const fs::path& content) {
        BootSettings settings;
        settings.content = content;
        std::string error;
        ASSERT_TRUE(boot.UseTemporaryDataFolder(&error)) << error;
        ASSERT_TRUE(boot.Start(settings, &error)) << error;
        boot.world().RunFrames(2);
        referee = boot.world().FindObjectOfType<game::GameManager>();
        ASSERT_NE(referee, nullptr);
        // The handler comes from the fighter template, not from a fighter in the scene. Only its
        // reference to the kill event is used.
        fighter = boot.world().assets().FindTemplate(names::kFighterTemplate)->GetComponentInChildren<game::HealthHandler>(true);
        ASSERT_NE(fighter, nullptr);
    }
    // Goes through the fields that hold the events rather than looking them up by name, so it
    // works unchanged on content whose event assets were renamed.
    void Raise(Raised r) {
        switch (r) {
            case Raised::Finished: referee->OnRoundFinished->Raise(); break;
            case Raised::Lost: referee->OnRoundLost->Raise(); break;
            case Raised::KnockoutVictory: referee->OnGameWonKnockoutVictory->Raise(); break;
            case Raised::Kill: fighter->OnPlayerKilledAi->Raise(); break;
        }
    }
    Boot boot;
    // Both pointers are null until Open has run, and lead to objects that belong to the started
    // game.
    game::GameManager* referee = nullptr;
    game::HealthHandler* fighter = nullptr;
};

TEST_F(Watching, TheEndIsTheRefereesLastWordAndKnockOutsAreCounted) {
    Open(game::testing::ContentRoot());
    using End = RoundWatcher::End;
    struct Case {
        const char* what;
        std::initializer_list<Raised> raised;
        End end;
        int kills;
    };
    // The fourth and fifth cases raise the same two events in opposite orders and expect the same
    // end, so a knockout victory wins over a plain one either way. The last case shows that a loss
    // does replace an earlier win.
    const Case cases[] = {
        {"nothing yet", {}, End::None, 0},
        {"won", {Raised::Kill, Raised::Kill, Raised::Finished}, End::Won, 2},
        {"lost", {Raised::Kill, Raised::Lost}, End::Lost, 1},
        {"a knockout victory outranks the win heard with it", {Raised::Finished, Raised::KnockoutVictory}, End::KnockoutVictory, 0},
        {"a win does not undo a knockout victory", {Raised::KnockoutVictory, Raised::Finished}, End::KnockoutVictory, 0},
        {"lost after a win", {Raised::Finished, Raised::Lost}, End::Lost, 0},
    };
    // All cases share one started world, but each gets a new watcher, which has to begin at
    // End::None with no kills whatever the cases before it raised.
    for (const Case& c : cases) {
        RoundWatcher watcher;
        std::string error;
        ASSERT_TRUE(watcher.Watch(boot.world(), &error)) << error;
        for (Raised r : c.raised) Raise(r);
        EXPECT_EQ(watcher.end(), c.end) << c.what;
        EXPECT_EQ(watcher.ended(), c.end != End::None) << c.what;
        EXPECT_EQ(watcher.kills(), c.kills) << c.what;
        watcher.Stop();
        // For the case "won", a watcher still listening would now turn from Won to Lost and count
        // 3 kills instead of 2.
        Raise(Raised::Lost);
        Raise(Raised::Kill);
        EXPECT_EQ(watcher.end(), c.end) << c.what << ": heard after Stop";
        EXPECT_EQ(watcher.kills(), c.kills) << c.what << ": counted after Stop";
    }
}

TEST_F(Watching, EventAssetsUnderOtherNamesAreStillHeard) {
    // Every event the watcher hears renamed, its definition and the references to it alike.
    sk::testing::TempDir dir;
    // The renaming rewrites files in place, so it works on a copy and leaves the shipped content
    // alone.
    const fs::path copy = dir / "content";
    fs::copy(game::testing::ContentRoot(), copy, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(copy)) {
        if (entry.path().extension() != ".json") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        std::string s = text.str();
        for (const std::string name : {"OnRoundLost", "OnRoundFinished", "OnGameWonKnockoutVictory", "OnPlayerKilledAi"})
            // As a value (its definition and the references), not the referee's field of that name.
            for (size_t at = 0; (at = s.find(": \"" + name + "\"", at)) != std::string::npos; at += name.size() + 13)
                s.replace(at, name.size() + 4, ": \"" + name + "Elsewhere\"");
        // Opening the stream truncates the file, so the full text is written back, even for a file
        // in which nothing was renamed.
        std::ofstream(entry.path()) << s;
    }
    Open(copy);
    // The pattern depends on how the JSON is spaced. If it matched nothing, the watcher would hear
    // the old names and the test would prove nothing, so the old name must be gone first.
    ASSERT_EQ(boot.world().assets().Find<game::GameEvent>("OnRoundLost"), nullptr) << "the copy was not renamed";
    RoundWatcher watcher;
    std::string error;
    ASSERT_TRUE(watcher.Watch(boot.world(), &error)) << error;
    Raise(Raised::Kill);
    Raise(Raised::Lost);
    EXPECT_EQ(watcher.end(), RoundWatcher::End::Lost);
    EXPECT_EQ(watcher.kills(), 1);
}

TEST(RoundWatcher, ASceneWithoutARefereeCannotBeWatched) {
    Boot boot;
    BootSettings settings;
    settings.content = game::testing::ContentRoot();
    // With no first scene loaded there is no referee in the world for Watch to find, although the
    // game itself has started.
    settings.firstScene = false;
    std::string error;
    ASSERT_TRUE(boot.Start(settings, &error)) << error;
    RoundWatcher watcher;
    EXPECT_FALSE(watcher.Watch(boot.world(), &error));
    EXPECT_NE(error.find("referee"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
