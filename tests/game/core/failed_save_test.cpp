// A save the store cannot take (held by another program, a full disk, a disk that takes no
// writes, a disk error) keeps this run's progress in memory as the truth, says so on screen,
// tries again, and never holds the frame loop up.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/core/save_keeper.h"
#include "tests/game/core/core_fixture.h"
#include "tests/support/store_damage.h"

namespace game {
namespace {

using testing::Entry;
using testing::Record;

class FailedSaves : public testing::CoreWorld {
protected:
    FailedSaves() {
        prefs->SetInt(kFreshBuildKey, 1);
        prefs->SetString(kJsonDataKey, Record({Entry("Coins", 10)}));
    }

    // The store is closed before the fault layer it was opened through goes.
    ~FailedSaves() override { WithoutFaultLayer(); }

    // The store's files go through the fault layer once the store is opened after it.
    void WithFaultLayer() {
        files.emplace(dir.path(), 0);
        OpenPreferences();
    }
    void WithoutFaultLayer() {
        world.reset();
        prefs.reset();
        files.reset();
        world = std::make_unique<sk::World>();
    }

    // What the player reads on screen, or nothing.
    std::string LineOnScreen() const {
        sk::GameObject* line = SaveKeeper::Of(*world).line();
        if (!line || !line->activeInHierarchy()) return "";
        auto* text = line->GetComponentInChildren<sk::Text>();
        return text ? text->text : "";
    }

    std::optional<sk::testing::FailingStoreFiles> files;
};

struct Failure {
    const char* what;
    int sqliteError;  // 0: another program holds the store
    const char* line;
};

const Failure kFailures[] = {
    {"held by another program", 0, "Progress is not being saved: another program is using the save file"},
    {"full disk", SQLITE_FULL, "Progress is not being saved: the disk is full"},
    {"disk error", SQLITE_IOERR_WRITE, "Progress is not being saved: the disk reported an error"},
    {"read-only after start", SQLITE_READONLY, "Progress is not being saved: the save file cannot be written"},
};

// The issue's case: progress made while saves fail survives the scene loads of later rounds,
// the player is told, and the first save that gets through stores all of it.
TEST_F(FailedSaves, ProgressMadeWhileSavesFailIsKeptShownAndSavedOnceTheStoreTakesIt) {
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.what);
        WithFaultLayer();
        IntValue* coins = MakeInt("Coins", 0);
        MakeStore({coins});
        ASSERT_EQ(coins->Value, 10);

        std::optional<sk::testing::StoreHeldByAnother> held;
        if (f.sqliteError == 0) held.emplace(dir / sk::kPreferencesFile);
        else files->Fail(f.sqliteError);
        sk::LogCapture log;
        coins->IncreaseBy(5);  // a save the store refuses
        EXPECT_TRUE(SaveKeeper::Of(*world).owesSave());
        EXPECT_EQ(LineOnScreen(), f.line);
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, f.line));

        // Two more rounds: their scene loads must not put the stored 10 back.
        for (int round = 0; round < 2; ++round) {
            coins->Add(100);
            MakeStore({coins});
            world->RunFrames(2);
        }
        EXPECT_EQ(coins->Value, 215);
        EXPECT_EQ(LineOnScreen(), f.line) << "shown until a save succeeds";
        EXPECT_NE(Stored(), Record({Entry("Coins", 215)}));
        // The refused save and each retry of the rounds that followed, in the log.
        EXPECT_EQ(log.Count("set 'JsonData' failed"), 3u);

        held.reset();
        files->Heal();
        world->RunSeconds(static_cast<float>(SaveKeeper::kRetrySeconds) + 0.1f);
        EXPECT_EQ(Stored(), Record({Entry("Coins", 215)})) << "tried again on its own";
        EXPECT_FALSE(SaveKeeper::Of(*world).owesSave());
        EXPECT_EQ(LineOnScreen(), "") << "gone after the first success";

        // Saves succeed again: loading is as before.
        coins->Value = 1;
        MakeStore({coins});
        EXPECT_EQ(coins->Value, 215);

        prefs->SetString(kJsonDataKey, Record({Entry("Coins", 10)}));
        WithoutFaultLayer();
        OpenPreferences();
    }
}

// A held store used to make every save wait two seconds for it, freezing the game.
TEST_F(FailedSaves, AStoreHeldByAnotherProgramNeverHoldsAFrameUp) {
    IntValue* coins = MakeInt("Coins", 0);
    DataCenter* store = MakeStore({coins});
    sk::testing::StoreHeldByAnother held(dir / sk::kPreferencesFile);
    sk::LogCapture log;
    double longest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        coins->Add(1);
        store->SaveUsingSaveDataHolder();
        world->Step(0.1f);  // a retry is due every few frames
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    EXPECT_LT(longest, 0.05) << "the slowest frame, in seconds";
    EXPECT_TRUE(SaveKeeper::Of(*world).owesSave());
    EXPECT_EQ(coins->Value, 30);
    EXPECT_GE(log.Count("set 'JsonData' failed"), 20u) << "every save tried";
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Progress is not being saved: another program is using the save file"));
    world.reset();
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the game ends with progress that was never saved"));
    EXPECT_TRUE(log.Contains(R"(lost: {"saveDataHolders":[{"name":"Coins","jsondata":"{\"Name\":\"Coins\",\"Value\":30}"}]})"));
}

TEST_F(FailedSaves, QuittingWithUnsavedProgressTriesOnceMoreAndLogsWhatIsLost) {
    WithFaultLayer();
    IntValue* coins = MakeInt("Coins", 0);
    MakeStore({coins});
    files->Fail(SQLITE_FULL);
    sk::LogCapture run;
    coins->IncreaseBy(5);
    EXPECT_TRUE(run.Contains(sk::LogLevel::Error, "set 'JsonData' failed"));
    EXPECT_TRUE(run.Contains(sk::LogLevel::Error, "DataCenter: Progress is not being saved: the disk is full"));
    {
        sk::LogCapture log;
        EXPECT_FALSE(QuitGame(*world));
        EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "quitting with progress that could not be saved (Progress is "
                                                      "not being saved: the disk is full); lost: " +
                                                          Record({Entry("Coins", 15)})));
    }
    EXPECT_EQ(Stored(), Record({Entry("Coins", 10)}));

    RestartWorld();  // still through the fault layer
    coins = MakeInt("Coins", 0);
    MakeStore({coins});
    files->Fail(SQLITE_FULL);
    coins->IncreaseBy(5);
    files->Heal();  // the disk has room again by the time the player quits
    EXPECT_TRUE(QuitGame(*world));
    EXPECT_EQ(Stored(), Record({Entry("Coins", 15)}));
    EXPECT_EQ(run.Count("DataCenter: Progress is not being saved: the disk is full"), 2u) << "once in each run";
    EXPECT_EQ(run.Count("set 'JsonData' failed"), 3u) << "the refused save, the quit's last try, the next run's refused save";
}

// The copy of a record that cannot be read is made before the first save that writes over it,
// even when that save comes later in the run because the store refused it at first.
TEST_F(FailedSaves, AnUnreadableRecordIsKeptAsideBeforeTheSaveThatFinallyGetsThrough) {
    prefs->SetString(kJsonDataKey, "broken");
    WithFaultLayer();
    files->Fail(SQLITE_FULL);
    IntValue* coins = MakeInt("Coins", 7);
    sk::LogCapture log;
    MakeStore({coins});
    EXPECT_EQ(Stored(), "broken");
    EXPECT_FALSE(prefs->HasKey(kUnreadableJsonDataKey));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "copy to 'JsonData.unreadable' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "could not be backed up; it is left as it is"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "Progress is not being saved: the disk is full"));
    files->Heal();
    world->RunSeconds(static_cast<float>(SaveKeeper::kRetrySeconds) + 0.1f);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "it is kept under \"JsonData.unreadable\""));
    EXPECT_EQ(prefs->GetString(kUnreadableJsonDataKey), "broken");
    EXPECT_EQ(Stored(), Record({Entry("Coins", 7)}));
}

// A first run on a full disk: the reset cannot copy the stored progress aside, so nothing is
// reset; the player keeps the stored coins, is told that progress is not being saved, and what
// was earned is stored once the disk has room.
TEST_F(FailedSaves, AFirstRunResetOnAFullDiskKeepsTheStoredProgress) {
    prefs->DeleteKey(kFreshBuildKey);
    WithFaultLayer();
    files->Fail(SQLITE_FULL);
    IntValue* coins = MakeInt("Coins", 0, /*defaultValue=*/3);
    sk::LogCapture log;
    MakeStore({coins});
    EXPECT_EQ(coins->Value, 10);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "copy to 'JsonData.beforeReset' failed"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "could not copy it aside; the store is left as it is"));
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "the first-run reset is put off until the next start"));
    coins->IncreaseBy(5);
    EXPECT_EQ(LineOnScreen(), "Progress is not being saved: the disk is full");
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "DataCenter: Progress is not being saved: the disk is full"));
    MakeStore({coins});  // the next round's scene
    EXPECT_EQ(coins->Value, 15);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Error, "set 'JsonData' failed"));
    files->Heal();
    world->RunSeconds(static_cast<float>(SaveKeeper::kRetrySeconds) + 0.1f);
    EXPECT_EQ(Stored(), Record({Entry("Coins", 15)}));
    EXPECT_EQ(LineOnScreen(), "");
}

}  // namespace
}  // namespace game
