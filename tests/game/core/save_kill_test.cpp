// The game saving in a loop through the save store, killed with SIGKILL at random moments:
// after every kill the store opens, passes SQLite's integrity check and holds the last record
// the game was told was saved, or the one it was saving when it died. Nothing torn, nothing lost.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/core/data_center.h"
#include "game/core/save_json.h"
#include "game/core/value_assets.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// Told by the child once its store has woken (loaded, or reset on the first run).
constexpr int32_t kAwake = -1;

// The child: a run of the game that wakes its save store (loading what the last run left),
// then raises the coins and saves, again and again, telling the parent each value once saved.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int ack) {
    sk::log::SetQuiet(true);
    std::string error;
    auto prefs = sk::Preferences::Open(file, &error);
    if (!prefs) _exit(3);
    sk::World world;
    world.setPreferences(prefs.get());
    auto asset = std::make_unique<IntValue>();
    asset->setName("Coins");
    asset->savable = true;
    IntValue* coins = asset.get();
    world.assets().Add(std::move(asset));
    world.assets().EnableAll();
    {
        sk::World::WakeBatch batch(world);
        world.CreateGameObject("DataCenter")->AddComponent<DataCenter>()->dataContainers = {coins};
    }
    if (write(ack, &kAwake, sizeof kAwake) != sizeof kAwake) _exit(4);
    for (;;) {
        coins->IncreaseBy(1);  // saves through the store, as a kill reward does
        const int32_t saved = coins->Value;
        if (write(ack, &saved, sizeof saved) != sizeof saved) _exit(4);
    }
}

// The coins the store holds, or -1 when it holds no readable record.
int32_t StoredCoins(sk::Preferences& prefs) {
    DataRaw record;
    std::string problem;
    if (!RecordFromJson(std::string_view(prefs.GetString(kJsonDataKey)), record, problem)) return -1;
    if (record.saveDataHolders.size() != 1) return -1;
    IntBasic coins;
    if (!RecordFromJson(std::string_view(record.saveDataHolders[0].jsondata), coins, problem)) return -1;
    return coins.Value;
}

TEST(SaveKill, EveryKillLeavesTheLastAcknowledgedRecordOrTheNext) {
    sk::testing::TempDir dir;
    const auto file = dir / sk::kPreferencesFile;
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMs(0, 40);
    std::uniform_int_distribution<int> whileWaking(0, 3);
    int32_t acknowledged = -1;  // the last value a run said it saved
    int kills = 0, afterWaking = 0;
    // At least a dozen kills however loaded the machine is, and no more than about 3 s beyond that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (kills < 40 && (kills < 12 || std::chrono::steady_clock::now() < deadline)) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveForever(file, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        // One kill in four lands while the store opens and wakes; the others a random moment
        // after it woke, among the saves.
        std::vector<int32_t> told;
        const bool waking = whileWaking(random) == 0;
        if (!waking) {
            pollfd awake{pipeEnds[0], POLLIN, 0};
            int32_t value = 0;
            if (poll(&awake, 1, 10000) == 1 && read(pipeEnds[0], &value, sizeof value) == sizeof value)
                told.push_back(value);
        }
        if (const int delay = waking ? delayMs(random) / 10 : delayMs(random); delay > 0) {
            pollfd none{-1, 0, 0};
            poll(&none, 0, delay);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving run ended by itself";
        ++kills;
        int32_t value;
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value) told.push_back(value);
        int32_t last = -1;
        for (int32_t v : told)
            if (v != kAwake) last = v;
        if (!told.empty()) ++afterWaking;  // in a save, or between two
        close(pipeEnds[0]);
        if (last >= 0) {
            EXPECT_GT(last, acknowledged) << "each run goes on from the saved coins";
            acknowledged = last;
        }

        std::string error;
        auto prefs = sk::Preferences::Open(file, &error);
        ASSERT_NE(prefs, nullptr) << error;
        std::string problem;
        ASSERT_TRUE(prefs->CheckIntegrity(&problem)) << "kill " << kills << ": " << problem;
        EXPECT_FALSE(prefs->HasKey(kUnreadableJsonDataKey)) << "kill " << kills << " tore the record";
        if (acknowledged < 0) continue;  // killed before its first save: anything from a fresh store
        const int32_t stored = StoredCoins(*prefs);
        EXPECT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "kill " << kills << ": stored " << stored << ", last acknowledged " << acknowledged;
        acknowledged = stored;  // the next run starts from what is there
    }
    std::printf("save kill: %d kills, %d among the saves, %d saves acknowledged in all\n", kills, afterWaking,
                acknowledged);
    EXPECT_GE(kills, 10);
    EXPECT_GE(afterWaking, kills / 2) << "most kills must land among the saves";
}

}  // namespace
}  // namespace game
