// The knockout board's badges against the roster: colours, overlays and the coin icons of the
// round just won.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/match/enemy_data_ui_reader.h"
#include "game/match/knockout_data_handler.h"
#include "game/match/set_group_number_based_on_all_arena_enemies.h"
#include "tests/game/match/match_fixture.h"

namespace game::testing {
namespace {

// Ties three owners together: the roster asset in knockout, the handler that applies round results
// to it, and the builder whose readers are the badges being checked. The constructor fixes the
// random seed, clears the roster and then draws one, so each test starts from the same twelve
// living entries and three round slots. OpenScene must run before Reader, Overlay or Coin, because
// the board and the grid do not exist until then.
class BoardLooks : public MatchWorld {
protected:
    BoardLooks() {
        world->random().InitState(4);
        knockout->ResetMyData();
        knockout->Chose12RandomEnemies();
        badge = MakeBadgeTemplate();
    }

    sk::GameObject* MakeBadgeTemplate() {
        sk::GameObject* b = world->CreateGameObject("Badge");
        b->SetActive(false);
        b->AddComponent<sk::RectTransform>();
        auto* image = b->AddComponent<sk::Image>();
        // The overlay has to be created before the coin. That makes it child 0 of the badge, which
        // the blackening test fetches with GetChild(0) and reads as an Image; the coin carries no
        // Image.
        sk::GameObject* overlay = world->CreateGameObject("Overlay", b->transform());
        auto* overlayImage = overlay->AddComponent<sk::Image>();
        overlay->SetActive(false);
        sk::GameObject* coin = world->CreateGameObject("Coin", b->transform());
        coin->SetActive(false);
        auto* reader = b->AddComponent<EnemyDataUIReader>();
        reader->myImage = image;
        reader->overlayImg = overlayImage;
        reader->knockoutData = knockout;
        reader->money = coin;
        return b;
    }

    // What a scene start builds: the board and its badge grid.
    void OpenScene() {
        // Removing the previous board and grid lets a test call this once per round. The roster
        // lives in the world's assets, so defeats carry over from one scene to the next.
        if (handler) world->Destroy(handler->gameObject());
        if (builder) world->Destroy(builder->gameObject());
        handler = world->CreateGameObject("KnockoutBoard")->AddComponent<KnockoutDataHandler>();
        handler->knockoutData = knockout;
        handler->triggerSave = save;
        sk::GameObject* grid = world->CreateGameObject("Badges");
        grid->AddComponent<sk::RectTransform>();
        builder = grid->AddComponent<SetGroupNumberBasedOnAllArenaEnemies>();
        builder->enemyDataDisplay = badge;
        builder->allArenaEnemies = arenaFighters;
        builder->knockoutDataHandler = handler;
        handler->groupHolder = grid->transform();
        // One frame is enough for the builder to fill readers(); callers index into it as soon as
        // this returns.
        world->RunFrames(1);
    }

    // The at() call throws when the grid holds fewer badges than expected, instead of reading past
    // the end.
    EnemyDataUIReader* Reader(int i) { return builder->readers().at(i).get(); }
    bool Overlay(int i) { return Reader(i)->overlayImg->gameObject()->activeSelf(); }
    bool Coin(int i) { return Reader(i)->money->activeSelf(); }
    // Being a set, the result drops repeated ids, so a size of 3 also proves that the three slots
    // name different opponents.
    std::set<int> RoundIds() {
        std::set<int> ids;
        for (const EnemyDatas& e : knockout->roundEnemies) ids.insert(e.myId);
        return ids;
    }

    sk::GameObject* badge = nullptr;
    KnockoutDataHandler* handler = nullptr;
    SetGroupNumberBasedOnAllArenaEnemies* builder = nullptr;
};

TEST_F(BoardLooks, BuildsOneBadgePerEntryInRosterOrderAndColoursThemAfterThreeSeconds) {
    OpenScene();
    ASSERT_EQ(builder->readers().size(), 12u);
    ASSERT_EQ(handler->readers.size(), 12u);
    // Twelve badges that give exactly four distinct x values and three distinct y values must lie
    // on shared columns and rows.
    std::set<float> xs, ys;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Reader(i)->transform()->parent(), builder->transform());
        EXPECT_EQ(builder->transform()->GetChild(i + 0)->gameObject()->GetComponent<EnemyDataUIReader>(), Reader(i));
        const sk::Vector2 at = Reader(i)->GetComponent<sk::RectTransform>()->anchoredPosition();
        xs.insert(at.x);
        ys.insert(at.y);
    }
    EXPECT_EQ(xs.size(), 4u) << "four columns";
    EXPECT_EQ(ys.size(), 3u) << "three rows";
    // The first look comes 3 s after the start: at about 2.9 s a badge is still white, and at
    // about 3.1 s it has its colour.
    world->RunSeconds(2.9f);
    EXPECT_EQ(Reader(0)->myImage->color, sk::Color(1, 1, 1, 1)) << "not yet";
    world->RunSeconds(0.2f);
    for (int i = 0; i < 12; ++i) {
        const EnemyDatas& e = knockout->allArenaEnemies[i];
        // The expected colour is looked up by the entry's myId and not by the badge index, since
        // the draw shuffles identities over roster positions.
        EXPECT_EQ(Reader(i)->myImage->color, knockout->MaterialOf(e.myId)->color) << i;
        EXPECT_FALSE(Overlay(i));
        EXPECT_FALSE(Coin(i));
    }
}

TEST_F(BoardLooks, AWonRoundKnocksItsOpponentsOutWithCoinsAfterTheDelayAndEarlierOnesWithout) {
    std::set<int> earlier;
    for (int round = 0; round < 2; ++round) {
        OpenScene();
        // Running past the 3 s first look lets the badges of entries beaten in earlier rounds be
        // covered and marked IWasSet before the new result arrives.
        world->RunSeconds(3.1f);
        // The ids are copied before the win is applied, because applying it also redraws the
        // slots, and the beaten ids could then no longer be read from them.
        const std::set<int> ids = RoundIds();
        saves = 0;
        handler->OnKnockoutOpen();
        // The delay is left at its default here, and the two runs bracket it: no coin at 4.9 s,
        // the result in place at 5.1 s.
        world->RunSeconds(4.9f);
        for (int i = 0; i < 12; ++i) EXPECT_FALSE(Coin(i)) << "round " << round << ", before the delay";
        world->RunSeconds(0.2f);
        EXPECT_EQ(saves, 1);
        for (int i = 0; i < 12; ++i) {
            const EnemyDatas& e = knockout->allArenaEnemies[i];
            // Round 0 gives three overlays with three coins. In round 1 those three keep their
            // overlay without a coin, and three others gain both, so six are covered and three
            // show coins.
            const bool now = ids.count(e.myId) > 0, before = earlier.count(e.myId) > 0;
            EXPECT_EQ(Overlay(i), now || before) << "round " << round << " badge " << i;
            EXPECT_EQ(Coin(i), now) << "round " << round << " badge " << i;
            // IWasSet holds only for badges already covered at the first look; those knocked out
            // by the current result still have it false.
            EXPECT_EQ(Reader(i)->IWasSet, before) << "round " << round << " badge " << i;
        }
        earlier.insert(ids.begin(), ids.end());
        EXPECT_EQ(RoundIds().size(), 3u) << "the next round is drawn";
        for (int id : RoundIds()) EXPECT_FALSE(earlier.count(id)) << "drawn from the survivors";
    }
}

TEST_F(BoardLooks, TheLastEliminationShowsTheNewTournamentUncovered) {
    // Play the roster down to the player and two opponents, then win the last round.
    for (int round = 0; round < 3; ++round) {
        // Each pass beats the three drawn opponents and redraws, so the survivors go 12, 9, 6, 3.
        // The last three are the player and two opponents.
        knockout->OnRoundWonEliminateDeadOponents();
        knockout->ChooseRoundEnemies();
    }
    ASSERT_EQ(knockout->GetSurvivors(), 3);
    OpenScene();
    world->RunSeconds(3.1f);
    saves = 0;
    handler->OnKnockoutOpen();
    world->RunSeconds(5.1f);
    EXPECT_EQ(knockout->GetSurvivors(), 12);
    // A lower bound is used because drawing the new tournament raises a save of its own, apart
    // from the one the board raises for a result.
    EXPECT_GE(saves, 1);
    EXPECT_EQ(RoundIds().size(), 3u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(Overlay(i)) << i;
        EXPECT_FALSE(Coin(i)) << i;
        EXPECT_EQ(Reader(i)->myImage->color, knockout->MaterialOf(knockout->allArenaEnemies[i].myId)->color) << i;
    }
}

TEST_F(BoardLooks, ARoundWonBeforeTheFirstLookGivesCoinsOnlyForItsOwnKnockOuts) {
    knockout->OnRoundWonEliminateDeadOponents();
    knockout->ChooseRoundEnemies();
    OpenScene();
    const std::set<int> ids = RoundIds();
    // With a delay of 0.5 s the result lands well before the 3 s first look, so the badges have
    // not yet been shown when the second knock-out is applied.
    handler->calculationDelay = 0.5f;
    handler->OnKnockoutOpen();
    world->RunSeconds(0.6f);
    int coins = 0, covered = 0;
    for (int i = 0; i < 12; ++i) {
        const bool now = ids.count(knockout->allArenaEnemies[i].myId) > 0;
        EXPECT_EQ(Coin(i), now) << i;
        coins += Coin(i);
        covered += Overlay(i);
    }
    EXPECT_EQ(coins, 3);
    // Three entries were beaten before the scene opened and three by this result, so 3 + 3 = 6 are
    // covered while only the latter three carry coins.
    EXPECT_EQ(covered, 6);
}

TEST_F(BoardLooks, DefeatedEntriesCanBeBlackenedOnTheirBadgesFirstChild) {
    knockout->OnRoundWonEliminateDeadOponents();
    OpenScene();
    handler->SetDefeatedEnemies();
    for (int i = 0; i < 12; ++i) {
        auto* first = Reader(i)->transform()->GetChild(0)->gameObject()->GetComponent<sk::Image>();
        // Comparing two booleans checks both directions: a beaten entry must be black, and a
        // living one must not be.
        EXPECT_EQ(first->color == sk::Color(0, 0, 0, 1), knockout->allArenaEnemies[i].defeated) << i;
    }
}

TEST_F(BoardLooks, ABoardBuiltAfterTheRosterWasShownCatchesUp) {
    knockout->OnRoundWonEliminateDeadOponents();
    knockout->ChooseRoundEnemies();
    OpenScene();
    world->RunSeconds(3.1f);
    // A second grid built later (a panel opened after the first look) is shown at once.
    sk::GameObject* grid = world->CreateGameObject("LateBadges");
    grid->AddComponent<sk::RectTransform>();
    auto* late = grid->AddComponent<SetGroupNumberBasedOnAllArenaEnemies>();
    late->enemyDataDisplay = badge;
    late->allArenaEnemies = arenaFighters;
    // The late grid shares the handler, whose first look has already passed, and it is never set
    // as groupHolder. A single frame must therefore be enough to bring its badges up to date.
    late->knockoutDataHandler = handler;
    world->RunFrames(1);
    int covered = 0;
    for (int i = 0; i < 12; ++i) {
        EnemyDataUIReader* r = late->readers()[i].get();
        const bool defeated = knockout->allArenaEnemies[i].defeated;
        EXPECT_EQ(r->overlayImg->gameObject()->activeSelf(), defeated) << i;
        EXPECT_EQ(r->IWasSet, defeated) << i;
        covered += defeated;
    }
    // The total shows that the loop really met beaten entries; with none defeated, the comparisons
    // above would pass without testing the catch-up.
    EXPECT_EQ(covered, 3);
}

}  // namespace
}  // namespace game::testing
