// The novice on made-up views: it answers what it sees no sooner than a person could, goes for
// guns only once the screen has told it about them, follows the arrow beside its fighter, and
// its sources know nothing of the game but the pilot's view.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pilots/novice.h"

namespace pilots {
namespace {

// One frame of a round: the joystick, the player's fighter at `me`, an opponent at `foe`.
host::PilotView Round(double now, sk::Vector2 me, sk::Vector2 foe) {
    host::PilotView v;
    v.now = now;
    v.frame = static_cast<uint64_t>(now * 60);
    v.screenId = 7;
    v.joystick = {true, {270, 200}, {85, 85}};
    v.arena = {{-12, 1}, {12, 29}};
    v.arenaShown = true;
    host::SeenFighter player;
    player.id = 1;
    player.player = true;
    player.position = me;
    player.screen = {270 + me.x * 20, 300 + me.y * 20};
    v.fighters.push_back(player);
    host::SeenFighter opponent;
    opponent.id = 2;
    opponent.position = foe;
    opponent.health = 1;
    v.fighters.push_back(opponent);
    v.showScreens({}, {});
    return v;
}

constexpr double kFrame = 1.0 / 60;

// The made-up fighter flies where the thumb pushes it, so the novice never finds itself stuck.
void Fly(const Novice& novice, sk::Vector2& me) { me += novice.deflection() * 5.0f * static_cast<float>(kFrame); }

TEST(Novice, AnswersWhatItSeesNoSoonerThanAPersonCould) {
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        Novice novice(seed);
        ASSERT_GE(novice.reaction(), Novice::kQuickestReaction);
        sk::Vector2 me{0, 5};
        const sk::Vector2 foe{-8, 5};
        double t = 0;
        for (; t < 4; t += kFrame) novice.Play(Round(t, me, foe)), Fly(novice, me);
        ASSERT_EQ(novice.doing(), Novice::Doing::Approaching) << "seed " << seed;
        // An arrow shows beside the fighter, pointing right.
        const double shown = t;
        double followed = -1;
        for (; t < shown + 1 && followed < 0; t += kFrame) {
            host::PilotView v = Round(t, me, foe);
            v.arrows.push_back({v.fighters[0].screen + sk::Vector2(60, 0), {1, 0}, {1, 0.85f, 0.1f, 1}, ""});
            novice.Play(v);
            Fly(novice, me);
            if (novice.doing() == Novice::Doing::FollowingArrow) followed = t;
        }
        ASSERT_GE(followed, 0) << "seed " << seed << ": the arrow was never followed";
        EXPECT_GE(followed - shown, Novice::kQuickestReaction - 1e-6) << "seed " << seed;
        EXPECT_LE(followed - shown, Novice::kSlowestReaction + 2 * kFrame) << "seed " << seed;
    }
}

TEST(Novice, GoesForGunsOnlyOnceTheScreenHasToldItOfThem) {
    struct Case {
        const char* hint;
        bool fetches;
    } cases[] = {{"", false}, {"Fly into your opponent's range!", false}, {"Fly to a gun to pick it up!", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        Novice novice(9);
        bool fetched = false;
        sk::Vector2 me{0, 5};
        for (double t = 0; t < 8; t += kFrame) {
            host::PilotView v = Round(t, me, {10, 20});
            v.guns.push_back({30, {-4, 2}, {-4, 2}});
            if (*c.hint) v.showScreens({{c.hint, {270, 800}, "Canvas/OnboardingHint"}}, {});
            novice.Play(v);
            Fly(novice, me);
            fetched = fetched || novice.doing() == Novice::Doing::FetchingGun;
        }
        EXPECT_EQ(fetched, c.fetches);
        EXPECT_EQ(novice.knowsGuns(), c.fetches);
    }
}

TEST(Novice, AGunComeToHandTeachesWhatGunsAre) {
    Novice novice(4);
    double t = 0;
    sk::Vector2 me{0, 5};
    for (; t < 3; t += kFrame) novice.Play(Round(t, me, {10, 20})), Fly(novice, me);
    ASSERT_FALSE(novice.knowsGuns());
    for (; t < 4; t += kFrame) {
        host::PilotView v = Round(t, me, {10, 20});
        v.fighters[0].armed = true;
        novice.Play(v);
        Fly(novice, me);
    }
    EXPECT_TRUE(novice.knowsGuns());
    EXPECT_EQ(novice.doing(), Novice::Doing::Fighting);
    // Empty-handed again, it goes for the gun it sees.
    bool fetched = false;
    for (; t < 8; t += kFrame) {
        host::PilotView v = Round(t, me, {10, 20});
        v.guns.push_back({30, {-4, 2}, {-4, 2}});
        novice.Play(v);
        Fly(novice, me);
        fetched = fetched || novice.doing() == Novice::Doing::FetchingGun;
    }
    EXPECT_TRUE(fetched);
}

TEST(Novice, LooksAtANewScreenBeforeTouchingTheJoystickAndLetsGoWhenItGoes) {
    Novice novice(5);
    double t = 0;
    for (; t < Novice::kFirstLookSeconds; t += kFrame)
        EXPECT_FALSE(novice.Play(Round(t, {0, 5}, {-8, 5})).thumb.down) << "at " << t;
    for (; t < Novice::kFirstLookSeconds + 1; t += kFrame) novice.Play(Round(t, {0, 5}, {-8, 5}));
    const host::PilotHands playing = novice.Play(Round(t, {0, 5}, {-8, 5}));
    EXPECT_TRUE(playing.thumb.down);
    // Within the joystick's reach, never beyond.
    EXPECT_LE(glm::distance(playing.thumb.at, sk::Vector2(270, 200)), 85.0f + 1e-3f);
    host::PilotView gone = Round(t + kFrame, {0, 5}, {-8, 5});
    gone.joystick.shown = false;
    EXPECT_FALSE(novice.Play(gone).thumb.down);
}

TEST(Novice, PushesBackTowardsItsFighterWhenOnlyItsArrowShowsIt) {
    Novice novice(6);
    double t = 0;
    for (; t < 3; t += kFrame) novice.Play(Round(t, {0, 5}, {-8, 5}));
    for (; t < 5; t += kFrame) {
        host::PilotView v = Round(t, {0, 5}, {-8, 5});
        v.fighters.erase(v.fighters.begin());  // off the top of the screen
        v.arrows.push_back({{270, 900}, {0, 1}, {1, 1, 1, 1}, "YOU"});
        novice.Play(v);
    }
    EXPECT_EQ(novice.doing(), Novice::Doing::Lost);
    EXPECT_LT(novice.deflection().y, -0.5f);
}

// What a source file includes.
std::vector<std::string> Includes(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> out;
    static const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) out.push_back(m[1]);
    return out;
}

TEST(Novice, ItsSourcesSeeTheGameOnlyThroughThePilotsView) {
    // Run from the source folder (as ctest does).
    for (const char* file : {"pilots/novice.h", "pilots/novice.cpp"}) {
        const std::vector<std::string> includes = Includes(file);
        EXPECT_FALSE(includes.empty()) << file;
        for (const std::string& inc : includes) {
            const bool standard = inc.front() == '<' && inc.find('/') == std::string::npos && inc.find('.') == std::string::npos;
            EXPECT_TRUE(standard || inc == "\"game/host/pilot_view.h\"" || inc == "\"pilots/novice.h\"")
                << file << " includes " << inc;
        }
    }
}

}  // namespace
}  // namespace pilots
