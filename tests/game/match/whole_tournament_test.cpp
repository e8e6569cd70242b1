// A whole tournament on the shipped content, driven by health-changed reports as the fighters'
// health components send them: the onboarding round, then twelve entries worked through three a
// round, the fourth round a knockout victory. Each round starts in a fresh world on the stored
// progress, as a new run of the game does.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/services/haptics.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/save_json.h"
#include "game/match/enemy_spawner.h"
#include "game/match/game_manager.h"
#include "game/match/knockout_data.h"
#include "game/match/knockout_data_handler.h"
#include "game/match/levle_loader.h"
#include "game/match/victory_presentation.h"
#include "tests/game/match/match_fixture.h"
#include "tests/game/match/shipped_fixture.h"

namespace game {
namespace {

class WholeTournament : public testing::ShippedGame {
protected:
    struct Round {
        std::vector<std::string> events;
        int coinsBefore = 0;
        std::string level;
    };

    // One round: start the game scene, report every fighter alive, then each opponent dead.
    Round Play() {
        Round r;
        listen();
        r.coinsBefore = Asset<IntValue>("Coins")->Value;
        auto* spawner = world->FindObjectOfType<EnemySpawner>();
        auto* loader = world->FindObjectOfType<LevleLoader>();
        EXPECT_TRUE(spawner && loader);
        if (!spawner || !loader) return r;
        r.level = loader->placedLevel() ? loader->placedLevel()->name() : "";
        world->RunSeconds(0.6f);  // opponents come 0.04 s in, the onboarding one 0.5 s in
        auto* board = world->FindObjectOfType<KnockoutDataHandler>();
        if (board) board->calculationDelay = 0.2f;

        GameEvent* changed = Asset<GameEvent>("OnHealthHandlerChanged");
        GameEvent* killed = Asset<GameEvent>("OnPlayerKilledAi");
        sk::GameObject* playerObject = world->FindWithTag("Player");
        auto* player = playerObject ? playerObject->GetComponent<IHealthHandler>() : nullptr;
        EXPECT_NE(player, nullptr) << "no player's fighter in the round";
        if (!player) return r;
        changed->Raise(player);
        std::vector<IHealthHandler*> opponents;
        for (auto& e : spawner->spawned())
            if (e) opponents.push_back(e->GetComponent<IHealthHandler>());
        for (IHealthHandler* o : opponents) changed->Raise(o);
        for (IHealthHandler* o : opponents) {
            o->Dead(true);
            killed->Raise();
            changed->Raise(o);
        }
        r.events = raised_;
        world->RunSeconds(0.4f);  // the board applies the result and asks for a save
        return r;
    }

    void listen() {
        raised_.clear();
        heard_.clear();
        for (const char* name : {"OnRoundFinished", "OnRoundLost", "OnGameWonKnockoutVictory"})
            heard_.push_back(Asset<GameEvent>(name)->OnRaise.Add([this, name] { raised_.push_back(name); }));
    }

    std::string StoredRoster() const {
        DataRaw stored;
        std::string problem;
        EXPECT_TRUE(RecordFromJson(std::string_view(Stored()), stored, problem)) << problem;
        for (auto& r : stored.saveDataHolders)
            if (r.name == "fighters") return r.jsondata;
        return {};
    }

    std::vector<std::string> raised_;
    std::vector<sk::Connection> heard_;
};

TEST_F(WholeTournament, OnboardingThenFourRoundsToAKnockoutVictory) {
    Run();
    sk::Haptics::Of(*world).SetHapticsActive(true);

    // Onboarding: one opponent, a knockout victory worth 100 and a first level.
    auto* spawner = world->FindObjectOfType<EnemySpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_GE(spawner->spawnPoints().size(), 4u);
    Round onboarding = Play();
    EXPECT_EQ(world->FindObjectOfType<EnemySpawner>()->spawned().size(), 1u);
    EXPECT_EQ(onboarding.level, "Arena01");
    EXPECT_EQ(onboarding.events, std::vector<std::string>{"OnGameWonKnockoutVictory"});
    EXPECT_EQ(Asset<IntValue>("Coins")->Value, onboarding.coinsBefore + 100 + 100);  // one kill, the victory
    EXPECT_EQ(Asset<IntValue>("Onboarding")->Value, 1);
    EXPECT_EQ(Asset<IntValue>("PlayerLevel")->Value, 1);
    EXPECT_TRUE(world->scenes().loadedScenes().size() >= 2) << "the win scene is added on top";
    world->RunSeconds(0.3f);
    auto* stand = world->FindObjectOfType<WinStandHandler>();
    ASSERT_NE(stand, nullptr);
    EXPECT_TRUE(stand->myElements->activeSelf()) << "the stand rises under the winner";

    // The tournament: rounds 1-3 are won rounds, round 4 the knockout victory.
    const char* levels[] = {"Arena02", "Arena02", "Arena02", "Arena02"};
    const int survivorsAfter[] = {9, 6, 3, 12};
    std::set<int> beaten;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        Restart();
        auto* roster = Asset<KnockoutData>("Knockout");
        ASSERT_EQ(StoredRoster(), roster->GetMyData().jsondata) << "the roster loads as it was saved";
        const int victoriesBefore = Asset<IntValue>("VictoriesInARow")->Value;
        const size_t pulsesBefore = sk::Haptics::Of(*world).playedCount();
        sk::Haptics::Of(*world).SetHapticsActive(true);
        std::set<int> ids;
        for (const EnemyDatas& slot : roster->roundEnemies) ids.insert(slot.myId);

        Round r = Play();
        auto* spawner = world->FindObjectOfType<EnemySpawner>();
        ASSERT_EQ(spawner->spawned().size(), 3u);
        EXPECT_EQ(r.level, levels[round]);
        const int kills = 3;
        if (round < 3) {
            EXPECT_EQ(r.events, std::vector<std::string>{"OnRoundFinished"});
            EXPECT_EQ(Asset<IntValue>("VictoriesInARow")->Value, victoriesBefore + 1);
            EXPECT_EQ(Asset<IntValue>("Coins")->Value, r.coinsBefore + 100 * kills);
            for (int id : ids) EXPECT_EQ(beaten.count(id), 0u) << "a beaten opponent came back";
        } else {
            EXPECT_EQ(r.events, std::vector<std::string>{"OnGameWonKnockoutVictory"});
            EXPECT_EQ(Asset<IntValue>("Coins")->Value, r.coinsBefore + 100 * kills + 300);
            EXPECT_EQ(Asset<IntValue>("PlayerLevel")->Value, 2);
            EXPECT_EQ(Asset<IntValue>("CycleIndex")->Value, 2);
        }
        beaten.insert(ids.begin(), ids.end());
        EXPECT_EQ(roster->GetSurvivors(), survivorsAfter[round]);
        EXPECT_EQ(StoredRoster(), roster->GetMyData().jsondata) << "saved after the round";
        EXPECT_GT(sk::Haptics::Of(*world).playedCount(), pulsesBefore) << "the board's light pulse";
    }
    // Eleven opponents beaten (round 4's third slot repeated one of round 3), then a new draw.
    EXPECT_EQ(beaten.size(), 11u);
    Restart();
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->GetSurvivors(), 12);
    EXPECT_EQ(world->FindObjectOfType<LevleLoader>()->placedIndex(), 2);
}

TEST_F(WholeTournament, LosingARoundEndsTheStreakAndKeepsTheRoster) {
    Run();
    Asset<IntValue>("Onboarding")->MyValue(1);
    Asset<IntValue>("VictoriesInARow")->MyValue(2);
    world->FindObjectOfType<DataCenter>()->SaveUsingSaveDataHolder();
    Restart();
    listen();
    world->RunSeconds(0.2f);
    const std::string before = Asset<KnockoutData>("Knockout")->GetMyData().jsondata;
    auto* spawner = world->FindObjectOfType<EnemySpawner>();
    GameEvent* changed = Asset<GameEvent>("OnHealthHandlerChanged");
    auto* player = world->FindWithTag("Player")->GetComponent<IHealthHandler>();
    changed->Raise(player);
    for (auto& e : spawner->spawned()) changed->Raise(e->GetComponent<IHealthHandler>());
    player->Dead(true);
    changed->Raise(player);
    EXPECT_EQ(raised_, std::vector<std::string>{"OnRoundLost"});
    EXPECT_EQ(Asset<IntValue>("VictoriesInARow")->Value, 0);
    world->RunSeconds(4);
    EXPECT_EQ(Asset<KnockoutData>("Knockout")->GetMyData().jsondata, before);
}

// Levels by player level on the first pass, then cycling from loopStartLevel, over two cycles;
// each level won as the referee sees one: the onboarding's round, then the final of a tournament.
TEST_F(WholeTournament, LevelsFollowThePlayerLevelThenCycleTheTail) {
    Run();
    auto* loader = world->FindObjectOfType<LevleLoader>();
    ASSERT_NE(loader, nullptr);
    const int count = static_cast<int>(loader->LevelTemplates.size());
    const int loopStart = loader->loopStartLevel;
    ASSERT_EQ(count, 8);
    ASSERT_EQ(loopStart, 2);
    std::vector<int> placed;
    IntValue* level = Asset<IntValue>("PlayerLevel");
    auto* roster = Asset<KnockoutData>("Knockout");
    GameEvent* changed = Asset<GameEvent>("OnHealthHandlerChanged");
    const int victories = (count - 1) + 2 * (count - loopStart);
    for (int v = 0; v <= victories; ++v) {
        SCOPED_TRACE("victory " + std::to_string(v));
        loader = world->FindObjectOfType<LevleLoader>();
        ASSERT_NE(loader, nullptr);
        placed.push_back(loader->placedIndex());
        ASSERT_NE(world->FindObjectOfType<GameManager>(), nullptr);
        // After the onboarding, only the final round of a tournament raises the level: leave as
        // many entries standing as a round has places.
        if (roster->allArenaEnemies.empty()) roster->Chose12RandomEnemies();
        int opponentsLeft = static_cast<int>(roster->roundEnemies.size()) - 1;
        for (EnemyDatas& e : roster->allArenaEnemies) {
            if (e.player) continue;
            e.defeated = opponentsLeft <= 0;
            --opponentsLeft;
        }
        // The player and two opponents report in; the opponents go down.
        std::vector<testing::FakeFighter*> fighters;
        for (int f = 0; f < 3; ++f) {
            fighters.push_back(world->CreateGameObject("Stand-in")->AddComponent<testing::FakeFighter>());
            fighters.back()->player = f == 0;
        }
        const int levelBefore = level->Value;
        for (testing::FakeFighter* f : fighters) changed->Raise(static_cast<IHealthHandler*>(f));
        for (int f = 1; f < 3; ++f) {
            fighters[f]->dead = true;
            changed->Raise(static_cast<IHealthHandler*>(fighters[f]));
        }
        ASSERT_EQ(level->Value, levelBefore + 1) << "the referee saw no level won";
        // The victory's own responses moved the cycle on (and wrapped it past the last level).
        world->FindObjectOfType<DataCenter>()->SaveUsingSaveDataHolder();  // the board's save
        world->scenes().LoadScene(0);
        world->RunFrames(1);
    }
    // The first pass by player level (0-6, then 7 where the cycle index takes over), then two
    // cycles of the tail from loopStartLevel.
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(placed, expected);
}

}  // namespace
}  // namespace game
