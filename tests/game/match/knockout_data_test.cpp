/*
 * Checks the knockout roster through its whole life: the random draw of 12 entries, the three
 * opponents picked for a round, their elimination, and the stored JSON record. An id of -1 marks
 * an empty entry. Resetting empties the roster, drawing fills it and asks for a save, and
 * eliminating marks the round's opponents as defeated; the caller then picks the next three unless
 * a new tournament has begun. Tests zero the save counter right before the step they measure,
 * since drawing a roster raises it as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "tests/game/match/match_fixture.h"

namespace game {
namespace {

using testing::MatchWorld;

class Roster : public MatchWorld {};

// Returns a set, so slots naming the same opponent collapse into one; a size of 3 therefore proves
// three distinct opponents.
std::set<int> RoundIds(const KnockoutData& k) {
    std::set<int> ids;
    for (const EnemyDatas& s : k.roundEnemies) ids.insert(s.myId);
    return ids;
}

TEST_F(Roster, ANewTournamentHasOnePlayerDistinctIdentitiesAndAFullRound) {
    for (uint64_t seed : {1u, 2u, 3u, 77u, 4242u}) {
        // Seeding before the draw makes each roster repeatable, so a failure can be replayed from
        // the seed it prints.
        world->random().InitState(seed);
        knockout->ResetMyData();
        saves = 0;
        knockout->Chose12RandomEnemies();
        ASSERT_EQ(knockout->allArenaEnemies.size(), 12u);
        int players = 0;
        std::set<int> ids;
        for (const EnemyDatas& e : knockout->allArenaEnemies) {
            // The bool adds 0 or 1, so the sum is the number of player entries.
            players += e.player;
            EXPECT_FALSE(e.defeated);
            EXPECT_GE(e.myId, 0);
            EXPECT_LT(e.myId, 12);
            ids.insert(e.myId);
        }
        EXPECT_EQ(players, 1) << seed;
        // Twelve different ids that all lie in 0 to 11 mean that each id is used exactly once.
        EXPECT_EQ(ids.size(), 12u) << seed;
        EXPECT_EQ(remaining->Value, 12);
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(knockout->GetSurvivors(), 12);
        // Three distinct opponents, none of them the player.
        const auto round = RoundIds(*knockout);
        EXPECT_EQ(round.size(), 3u) << seed;
        for (const EnemyDatas& e : knockout->allArenaEnemies)
            if (e.player) {
                EXPECT_EQ(round.count(e.myId), 0u) << seed;
            }
    }
}

// Over many new tournaments the player stands in every place on the board, every colour lands in
// every place, and every colour meets the player in a first round.
TEST_F(Roster, EveryPlaceAndEveryColourCanComeUpInTheFirstDraw) {
    // Ids stand for colours here. The test needs all 12 x 12 = 144 pairs of place and colour to
    // turn up. In an even shuffle one pair misses all 1500 draws with a chance of (11/12)^1500,
    // practically nil, so a missing pair points to a skewed shuffle. The seeds are fixed, so the
    // result does not vary between runs.
    constexpr int kPlaces = 12;
    std::set<int> playerPlaces;
    std::set<std::pair<int, int>> colourAtPlace;
    std::set<int> firstRoundColours;
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        world->random().InitState(seed);
        knockout->ResetMyData();
        knockout->Chose12RandomEnemies();
        ASSERT_EQ(knockout->allArenaEnemies.size(), static_cast<size_t>(kPlaces));
        for (int place = 0; place < kPlaces; ++place) {
            const EnemyDatas& e = knockout->allArenaEnemies[static_cast<size_t>(place)];
            if (e.player) playerPlaces.insert(place);
            colourAtPlace.insert({place, e.myId});
        }
        for (int id : RoundIds(*knockout)) firstRoundColours.insert(id);
    }
    EXPECT_EQ(playerPlaces.size(), static_cast<size_t>(kPlaces));
    EXPECT_EQ(colourAtPlace.size(), static_cast<size_t>(kPlaces * kPlaces));
    EXPECT_EQ(firstRoundColours.size(), static_cast<size_t>(kPlaces));
}

TEST_F(Roster, RoundsWalkTheRosterToAKnockoutAndANewTournament) {
    world->random().InitState(9);
    knockout->ResetMyData();
    knockout->Chose12RandomEnemies();
    // Survivors before each elimination, and the ids the round's slots name.
    const int survivorsBefore[] = {12, 9, 6, 3};
    // Ids from rounds already won. The current round is added after its checks, so in the last
    // round this holds the nine from the first three.
    std::set<int> beaten;
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(knockout->GetSurvivors(), survivorsBefore[round]) << round;
        const auto ids = RoundIds(*knockout);
        for (const EnemyDatas& e : knockout->allArenaEnemies)
            if (ids.count(e.myId)) {
                EXPECT_FALSE(e.player);
                // The last round is left out because its third slot does name a beaten entry: two
                // opponents cannot fill three slots.
                if (round < 3) {
                    EXPECT_FALSE(e.defeated) << "round " << round << " picked a beaten entry";
                }
            }
        if (round == 3) {
            // Two opponents were left: the third slot still names one from round 3.
            EXPECT_EQ(ids.size(), 3u);
            int repeated = 0;
            // Counting in a set gives 0 or 1, so the sum is how many of this round's ids were
            // beaten before.
            for (int id : ids) repeated += beaten.count(id);
            EXPECT_EQ(repeated, 1);
        }
        saves = 0;
        const int remainingBefore = remaining->Value;
        knockout->OnRoundWonEliminateDeadOponents();
        beaten.insert(ids.begin(), ids.end());
        if (round < 3) {
            EXPECT_EQ(knockout->GetSurvivors(), survivorsBefore[round] - 3);
            EXPECT_EQ(remaining->Value, remainingBefore - 3);
            // An ordinary elimination neither asks for a save nor picks new opponents; both are
            // left to the caller, which is why ChooseRoundEnemies follows.
            EXPECT_EQ(saves, 0);
            knockout->ChooseRoundEnemies();
        } else {
            // Only the player was left: a new tournament at once, with its save.
            EXPECT_EQ(knockout->GetSurvivors(), 12);
            EXPECT_EQ(remaining->Value, 12);
            EXPECT_EQ(saves, 1);
        }
    }
}

TEST_F(Roster, SlotsTheWalkCannotFillKeepTheirIdentity) {
    knockout->ResetMyData();
    // The fields are player, defeated and id, so this starts with twelve beaten opponents. The
    // next lines bring back the player at place 0 and two living opponents, ids 7 and 2.
    knockout->allArenaEnemies = std::vector<EnemyDatas>(12, EnemyDatas{false, true, 0});
    knockout->allArenaEnemies[0] = {true, false, 5};
    knockout->allArenaEnemies[4] = {false, false, 7};
    knockout->allArenaEnemies[9] = {false, false, 2};
    // The beaten entries get ids from 21 to 31, which cannot be mistaken for the living ones or
    // for the slots' old ids 11 and 99.
    for (int i = 0; i < 12; ++i)
        if (i != 0 && i != 4 && i != 9) knockout->allArenaEnemies[i].myId = 20 + i;
    knockout->roundEnemies = {{false, false, 11}, {false, false, 11}, {false, false, 99}};
    knockout->ChooseRoundEnemies();
    // Compared as sets because the two opponents may land in the slots in either order.
    EXPECT_EQ((std::set<int>{knockout->roundEnemies[0].myId, knockout->roundEnemies[1].myId}), (std::set<int>{7, 2}));
    EXPECT_EQ(knockout->roundEnemies[2].myId, 99);

    // A slot repeating an opponent lowers the count once per matching pair.
    knockout->roundEnemies[2].myId = 7;
    // If no opponent were left, the elimination would start a new tournament and put the remaining
    // count back to 12, hiding the result checked below.
    knockout->allArenaEnemies[6].defeated = false;  // someone is left, so no new tournament
    remaining->Value = 3;
    knockout->OnRoundWonEliminateDeadOponents();
    // The slots hold 7, 2 and 7 again, which makes three matching pairs with the roster, so the
    // count goes from 3 to 0 although just two opponents were beaten.
    EXPECT_EQ(remaining->Value, 0);
}

TEST_F(Roster, TheStoredRecordKeepsFieldNamesAndOrder) {
    knockout->roundEnemies = {{false, false, 3}, {false, false, 8}};
    knockout->allArenaEnemies = {{false, true, 3}, {true, false, 1}, {false, false, 8}};
    const SaveDataHolder record = knockout->GetMyData();
    EXPECT_EQ(record.name, "fighters");
    // The text is compared exactly. Its keys, roundFighters and ArenaFighters, differ from the
    // member names, so renaming a member must not change them, or records already stored would no
    // longer be read.
    EXPECT_EQ(record.jsondata,
              R"({"roundFighters":[{"player":false,"defeated":false,"myId":3},{"player":false,"defeated":false,"myId":8}],)"
              R"("ArenaFighters":[{"player":false,"defeated":true,"myId":3},{"player":true,"defeated":false,"myId":1},)"
              R"({"player":false,"defeated":false,"myId":8}]})");

    // Read back exactly, the player's position included, and nothing saved for it.
    knockout->ResetMyData();
    saves = 0;
    knockout->SetMyData(record);
    EXPECT_EQ(knockout->roundEnemies, (std::vector<EnemyDatas>{{false, false, 3}, {false, false, 8}}));
    EXPECT_EQ(knockout->allArenaEnemies, (std::vector<EnemyDatas>{{false, true, 3}, {true, false, 1}, {false, false, 8}}));
    EXPECT_EQ(saves, 0);
}

// A record counts as holding no tournament if either list is empty, if the first id of either is
// -1, or if it cannot be read. In each case loading draws a full roster and saves it once; an
// error is logged just for the unreadable ones.
TEST_F(Roster, RecordsThatHoldNoTournamentDrawANewOne) {
    struct Case {
        const char* what;
        std::string json;
        bool logs;
    } cases[] = {
        {"empty roster", knockout->GetMyData().jsondata /* all -1 after the reset below */, false},
        {"first slot -1", R"({"roundFighters":[{"player":false,"defeated":false,"myId":-1}],"ArenaFighters":[{"player":true,"defeated":false,"myId":4}]})", false},
        {"first entry -1", R"({"roundFighters":[{"player":false,"defeated":false,"myId":2}],"ArenaFighters":[{"player":true,"defeated":false,"myId":-1}]})", false},
        {"no slots", R"({"roundFighters":[],"ArenaFighters":[{"player":true,"defeated":false,"myId":4}]})", false},
        {"no entries", R"({"roundFighters":[{"player":false,"defeated":false,"myId":2}],"ArenaFighters":[]})", false},
        {"not JSON", R"({"roundFighters":[{"play)", true},
        {"wrong kinds", R"({"roundFighters":"three","ArenaFighters":7})", true},
    };
    knockout->ResetMyData();
    // Replaces the text taken in the initialiser, because the roster holds nothing but -1 ids only
    // after the reset above.
    cases[0].json = knockout->GetMyData().jsondata;
    for (const Case& c : cases) {
        // Without this reset the roster drawn for the previous case would satisfy the checks even
        // if loading did nothing.
        knockout->ResetMyData();
        saves = 0;
        // Made anew for each case, so an error logged by one case is not counted for the next.
        sk::LogCapture log;
        knockout->SetMyData({"fighters", c.json});
        EXPECT_EQ(knockout->allArenaEnemies.size(), 12u) << c.what;
        EXPECT_EQ(knockout->roundEnemies.size(), 3u) << c.what;
        EXPECT_EQ(knockout->GetSurvivors(), 12) << c.what;
        EXPECT_GE(knockout->roundEnemies[0].myId, 0) << c.what;
        EXPECT_EQ(saves, 1) << c.what;
        EXPECT_EQ(log.Contains(sk::LogLevel::Error, "cannot be read"), c.logs) << c.what;
    }
}

TEST_F(Roster, AResetEmptiesTheRosterWithoutASave) {
    knockout->Chose12RandomEnemies();
    // Neither a full tournament's 12 nor an empty one's 0, so a reset that touched the count would
    // show.
    remaining->Value = 7;
    saves = 0;
    knockout->ResetMyData();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(remaining->Value, 7);
    EXPECT_EQ(knockout->enemyIds.size(), 12u);
    for (const EnemyDatas& e : knockout->allArenaEnemies) EXPECT_EQ(e, (EnemyDatas{false, false, -1}));
    for (const EnemyDatas& e : knockout->roundEnemies) EXPECT_EQ(e, (EnemyDatas{false, false, -1}));
}

}  // namespace
}  // namespace game
