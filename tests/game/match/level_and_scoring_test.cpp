/*
 * Covers what surrounds a round: which level is placed, what kills and victories pay, the end
 * panels, and the board that applies a won round to the tournament. Each fixture makes its
 * components inside a WakeBatch, so that they wake with their fields set, and the tests then
 * advance the world's clock to just before and just after an expected moment. The components are
 * given the same IntValue assets as the tests, so a test can change a value between steps and read
 * the result from it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/services/haptics.h"
#include "game/match/activator_action.h"
#include "game/match/knockout_data_handler.h"
#include "game/match/levle_loader.h"
#include "game/match/score_manager.h"
#include "game/match/victory_presentation.h"
#include "game/movement/joystick_player_example.h"
#include "game/services/haptic_handler.h"
#include "tests/game/match/match_fixture.h"

namespace game {
namespace {

class Levels : public testing::MatchWorld {
protected:
    // Ten inactive templates named Level0 to Level9; the name tells a test which of them was
    // placed.
    Levels() {
        level = MakeInt("PlayerLevel", 0);
        cycle = MakeInt("CycleIndex", 0);
        sk::World::WakeBatch batch(*world);
        for (int i = 0; i < 10; ++i) {
            sk::GameObject* t = world->CreateGameObject("Level" + std::to_string(i));
            t->SetActive(false);
            templates.push_back(t);
        }
    }
    // Makes a new loader, which places its level on waking as the batch ends, so the result can be
    // read as soon as this returns. In manual mode min alone names the level to place; with repeat
    // set, successive loads step through min to max.
    LevleLoader* Load(bool manual = false, bool repeat = false, int min = 0, int max = 0) {
        sk::World::WakeBatch batch(*world);
        auto* l = world->CreateGameObject("Loader")->AddComponent<LevleLoader>();
        for (auto* t : templates) l->LevelTemplates.emplace_back(t);
        // With UseConstant off the loader reads the shared asset, so a test sets the level and the
        // cycle before calling Load.
        l->playerLevel.UseConstant = false;
        l->playerLevel.Variable = level;
        l->circleLevelValue.UseConstant = false;
        l->circleLevelValue.Variable = cycle;
        l->loopStartLevel = 4;
        l->manualLevelLoad = manual;
        l->repeatMinMax = repeat;
        l->minLevelToRepeat = min;
        l->maxLevelToRepeat = max;
        return l;
    }
    IntValue *level, *cycle;
    std::vector<sk::GameObject*> templates;
};

TEST_F(Levels, ThePlayerLevelPicksTheLevelUntilTheCycleTakesOver) {
    struct Case {
        // At player level 8 the player level decides and cycle 5 is ignored; at 9, the last index,
        // cycle 6 places level 6. Cycle 10, past the list, and cycle 2, below loopStartLevel, both
        // become 4, and the corrected value is stored.
        int player, cycleIn, placed, cycleOut;
    } cases[] = {{3, 0, 3, 0}, {8, 5, 8, 5}, {9, 9, 9, 9}, {10, 10, 4, 4}, {12, 2, 4, 4}, {9, 6, 6, 6}};
    for (const Case& c : cases) {
        level->Value = c.player;
        cycle->Value = c.cycleIn;
        LevleLoader* l = Load();
        EXPECT_EQ(l->placedIndex(), c.placed) << c.player << "/" << c.cycleIn;
        ASSERT_NE(l->placedLevel(), nullptr);
        EXPECT_EQ(l->placedLevel()->name(), "Level" + std::to_string(c.placed));
        EXPECT_EQ(l->placedLevel()->transform()->position(), sk::Vector3(0, 0, 0));
        EXPECT_EQ(cycle->Value, c.cycleOut);
    }
}

TEST_F(Levels, TestModesAndTheDesignersTools) {
    // The cycle stands at the range's maximum, so the next load wraps to 2, and the one after it
    // steps to 3.
    cycle->Value = 4;
    EXPECT_EQ(Load(true, true, 2, 4)->placedIndex(), 2);
    EXPECT_EQ(cycle->Value, 2);
    EXPECT_EQ(Load(true, true, 2, 4)->placedIndex(), 3);
    EXPECT_EQ(Load(true, false, 7)->placedIndex(), 7);

    LevleLoader* l = Load(true, false, 1);
    cycle->Value = 5;
    sk::LogCapture log;
    // Index 12 is beyond the last template, 9, so level 1 stays in place, but the cycle still
    // moves on from 5 to 6, just as it does for a level that exists.
    l->LoadThisLevel(12);
    EXPECT_TRUE(log.Contains("Exceeded level number"));
    EXPECT_EQ(l->placedIndex(), 1) << "nothing new placed";
    EXPECT_EQ(cycle->Value, 6);
    l->LoadThisLevel(8);
    EXPECT_EQ(l->placedIndex(), 8);
    EXPECT_EQ(cycle->Value, 7);

    // The level-won wrap: past the list, back to loopStartLevel; never in range test mode.
    l->manualLevelLoad = false;
    // 10 is one past the last index, the first value that has to wrap.
    cycle->Value = 10;
    l->OnLevelSuccessful();
    EXPECT_EQ(cycle->Value, 4);
    cycle->Value = 10;
    l->manualLevelLoad = l->repeatMinMax = true;
    l->OnLevelSuccessful();
    EXPECT_EQ(cycle->Value, 10);
}

class Scoring : public testing::MatchWorld {
protected:
    // The round's score and kills start off zero so that their reset at the start of a scene can
    // be seen; the coins and career kills must survive it.
    Scoring() {
        coins = MakeInt("Coins", 50);
        score = MakeInt("RoundScore", 7);
        kills = MakeInt("RoundKills", 4);
        career = MakeInt("CareerKills", 10);
        onboarding = MakeInt("Onboarding", 1);
    }
    ScoreManager* MakeScore() {
        sk::World::WakeBatch batch(*world);
        auto* s = world->CreateGameObject("Score")->AddComponent<ScoreManager>();
        s->mainScore = coins;
        s->inGameScore = score;
        s->ingameKills = kills;
        s->totalCareerKills = career;
        s->onboarding = onboarding;
        return s;
    }
    IntValue *coins, *score, *kills, *career, *onboarding;
};

TEST_F(Scoring, KillsAndVictoriesPayCoins) {
    ScoreManager* s = MakeScore();
    // The manager clears the round's counters when it starts, which takes a frame; waking alone is
    // not enough.
    world->RunFrames(1);
    EXPECT_EQ(score->Value, 0);
    EXPECT_EQ(kills->Value, 0);
    s->ScoreKill();
    EXPECT_EQ(coins->Value, 150);
    EXPECT_EQ(kills->Value, 1);
    EXPECT_EQ(career->Value, 11);
    // A tournament victory pays three kills' worth: 150 + 300 = 450.
    s->ScoreKnockoutVictory();
    EXPECT_EQ(coins->Value, 450);

    // A scene that started in onboarding pays 100, even once onboarding is marked done.
    onboarding->Value = 0;
    ScoreManager* first = MakeScore();
    // The manager notes during this frame that the scene began in onboarding. The change to 1
    // below comes too late to alter that, so the victory pays 100 and the coins go from 450 to
    // 550.
    world->RunFrames(1);
    onboarding->Value = 1;
    first->ScoreKnockoutVictory();
    EXPECT_EQ(coins->Value, 550);
}

TEST_F(Scoring, SkullsAppearOneByOneAndStopAtTheLastPicture) {
    struct Case {
        // With 7 kills and 4 pictures the count stops at 4; with no kills nothing appears.
        int kills, pictures;
        int shown;
    } cases[] = {{3, 5, 3}, {7, 4, 4}, {0, 3, 0}};
    for (const Case& c : cases) {
        kills->Value = c.kills;
        score->Value = 0;
        InRoundKillsEndUIPopup* popup;
        {
            // The inner block ends the batch before any frame runs, so the panel starts with its
            // list of pictures filled.
            sk::World::WakeBatch batch(*world);
            sk::GameObject* panel = world->CreateGameObject("Panel");
            popup = panel->AddComponent<InRoundKillsEndUIPopup>();
            popup->inGameKills = kills;
            popup->inGameScore = score;
            for (int i = 0; i < c.pictures; ++i) {
                sk::GameObject* skull = world->CreateGameObject("Skull", panel->transform());
                skull->SetActive(false);
                popup->sculls_img.emplace_back(skull);
            }
        }
        auto shown = [&] {
            int n = 0;
            for (auto& s : popup->sculls_img) n += s->activeSelf();
            return n;
        };
        world->RunFrames(1);
        const double start = world->clock().time;
        // 1.0, 1.5, 2.0 s after the panel starts.
        world->RunSeconds(0.98f - static_cast<float>(world->clock().time - start));
        EXPECT_EQ(shown(), 0) << c.kills;
        // Takes the time from 0.98 s to 1.02 s, a narrow window around the first skull; the next
        // step ends at 1.52 s, just after the second.
        world->RunSeconds(0.04f);
        EXPECT_EQ(shown(), std::min(1, c.shown)) << c.kills;
        world->RunSeconds(0.5f);
        EXPECT_EQ(shown(), std::min(2, c.shown)) << c.kills;
        world->RunSeconds(3);
        EXPECT_EQ(shown(), c.shown) << c.kills;
        // The score grows by 10 for each skull shown, not for each kill: 7 kills with 4 pictures
        // give 40.
        EXPECT_EQ(score->Value, 10 * c.shown) << c.kills;
    }
}

TEST_F(Scoring, DotsOverlayAndStand) {
    IntValue* round = MakeInt("Round", 2);
    ActivatorAction* dots[5];
    sk::GameObject* stand;
    sk::GameObject* elements;
    sk::GameObject* mover;
    sk::GameObject* overlay;
    {
        sk::World::WakeBatch batch(*world);
        sk::GameObject* holder = world->CreateGameObject("Dots");
        for (auto*& d : dots) {
            sk::GameObject* dot = world->CreateGameObject("Dot", holder->transform());
            d = dot->AddComponent<ActivatorAction>();
            d->OnActivate.AddCall(dot, "SetActive", false);  // an activated dot shows by hiding here
        }
        auto* progress = world->CreateGameObject("Progress")->AddComponent<LevelProgressionUIActivate>();
        progress->currentRound = round;
        progress->dotsHolder = holder->transform();

        overlay = world->CreateGameObject("Overlay");
        overlay->AddComponent<OnboardingCanvasHandler>()->onboarding = onboarding;

        stand = world->CreateGameObject("Stand");
        elements = world->CreateGameObject("Elements", stand->transform());
        elements->SetActive(false);
        stand->AddComponent<WinStandHandler>()->myElements = elements;
        // The stand is handed just its elements, so it has to find this object by itself in order
        // to take its position.
        mover = world->CreateGameObject("PlayerMover");
        mover->AddComponent<JoystickPlayerExample>();
        mover->transform()->setPosition({3, 7, 0});
    }
    world->RunFrames(1);
    // Round 2 counts from zero, so dots 0, 1 and 2 are activated, and thereby hidden, while 3 and
    // 4 stay visible.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dots[i]->gameObject()->activeSelf(), i > 2) << "dot " << i;
    EXPECT_FALSE(overlay->activeSelf()) << "onboarding is done";

    stand->GetComponent<WinStandHandler>()->OnKnockoutVictory();
    // The elements come up between 0.25 s and 0.35 s after the victory.
    world->RunSeconds(0.25f);
    EXPECT_FALSE(elements->activeSelf());
    world->RunSeconds(0.1f);
    EXPECT_TRUE(elements->activeSelf());
    EXPECT_EQ(stand->transform()->position(), sk::Vector3(3, 7, 0));
    // Moving the player after the stand has appeared shows that it keeps following and does not
    // take the position just once.
    mover->transform()->setPosition({-2, 4, 0});
    world->RunFrames(2);
    EXPECT_EQ(stand->transform()->position(), sk::Vector3(-2, 4, 0));
}

class Board : public testing::MatchWorld {
protected:
    // Builds a board whose result is due one second after it opens. CallHaptic sits on the same
    // object so that the pulse can be checked.
    KnockoutDataHandler* MakeBoard() {
        sk::World::WakeBatch batch(*world);
        sk::GameObject* o = world->CreateGameObject("Board");
        auto* b = o->AddComponent<KnockoutDataHandler>();
        b->knockoutData = knockout;
        b->triggerSave = save;
        b->calculationDelay = 1;
        o->AddComponent<CallHaptic>();
        return b;
    }
};

TEST_F(Board, AWonRoundIsAppliedAfterTheDelayWithASaveAndALightPulse) {
    sk::Haptics::Of(*world).SetHapticsActive(true);
    knockout->ResetMyData();
    knockout->Chose12RandomEnemies();
    KnockoutDataHandler* board = MakeBoard();
    std::vector<bool> shown;
    board->BoardShown.Add(board, [&](bool money) { shown.push_back(money); });
    world->RunFrames(1);
    // Drawing the roster above already asked for a save, so the counter starts again here.
    saves = 0;
    board->OnKnockoutOpen();
    // 0.9 s is still inside the wait; the next step ends at 1.1 s, when the three opponents are
    // out and 12 survivors have become 9.
    world->RunSeconds(0.9f);
    EXPECT_EQ(knockout->GetSurvivors(), 12);
    EXPECT_TRUE(board->resultPending());
    world->RunSeconds(0.2f);
    EXPECT_EQ(knockout->GetSurvivors(), 9);
    EXPECT_FALSE(board->resultPending());
    EXPECT_EQ(saves, 1);
    // Looks up each new slot in the roster by id, since a slot is a copy and its own defeated flag
    // would not tell whether the entry is beaten.
    for (const EnemyDatas& slot : knockout->roundEnemies)
        for (const EnemyDatas& e : knockout->allArenaEnemies)
            if (e.myId == slot.myId) {
                EXPECT_FALSE(e.defeated) << "the next round is drawn from those left";
            }
    ASSERT_FALSE(sk::Haptics::Of(*world).played().empty());
    EXPECT_EQ(sk::Haptics::Of(*world).played().back().type, sk::HapticTypes::LightImpact);
    world->RunSeconds(3);
    EXPECT_EQ(shown, (std::vector<bool>{true, false})) << "coins after the result; the plain roster at 3 s";
}

// A restart or a quit inside the board's wait keeps the round: round_kept_test.cpp checks the
// saved record after a real reload and a real quit.
TEST_F(Board, ABoardDestroyedInItsWaitAppliesTheRoundAndAsksForTheSaveAtOnce) {
    knockout->ResetMyData();
    knockout->Chose12RandomEnemies();
    KnockoutDataHandler* board = MakeBoard();
    world->RunFrames(1);
    board->OnKnockoutOpen();
    saves = 0;
    // Destroying the board must apply the pending result within this call, so the checks come
    // before any frame runs.
    world->Destroy(board->gameObject());
    EXPECT_EQ(knockout->GetSurvivors(), 9) << "while everything else is still there";
    EXPECT_EQ(saves, 1);
    world->RunFrames(1);
    // A result applied a second time would leave 6.
    EXPECT_EQ(knockout->GetSurvivors(), 9);
}

TEST_F(Board, AnEmptyRosterIsLeftAloneButTheSaveIsStillAsked) {
    knockout->ResetMyData();  // after the onboarding round
    KnockoutDataHandler* board = MakeBoard();
    world->RunFrames(1);
    remaining->Value = 5;
    saves = 0;
    // After a reset the slots and the entries all hold -1, so matching by id would pair every slot
    // with every entry. The count staying at 5 shows that nothing was eliminated, and the id still
    // at -1 that no new tournament was drawn.
    board->ApplyRoundResult();
    EXPECT_EQ(remaining->Value, 5);
    EXPECT_EQ(knockout->allArenaEnemies[0].myId, -1);
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace game
