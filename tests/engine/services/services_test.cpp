/*
 * Tests three services that hang on a world: vibration pulses, opening web addresses and the
 * prompt that asks for a rating. Each is fetched with Of(world), so a new World starts with fresh
 * services, and what must outlast it goes through the preferences. The rating prompt opens the
 * store page through the browser service, so its tests read the browser's record of opened
 * addresses. Launchers set by the tests stand in for a real browser; one test instead runs the
 * real launcher against a script.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/services/rating_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

TEST(Haptics, OffUntilSwitchedOnAndKeepsWhatItPlayed) {
    World world;
    Haptics& haptics = Haptics::Of(world);
    EXPECT_FALSE(haptics.HapticsActive());
    // While switched off, a pulse is refused and also left out of the kept list.
    EXPECT_FALSE(haptics.Play(HapticTypes::HeavyImpact));
    EXPECT_TRUE(haptics.played().empty());

    haptics.SetHapticsActive(true);
    world.RunFrames(3);
    EXPECT_TRUE(haptics.Play(HapticTypes::LightImpact, false, false, -1));
    // None is refused even when haptics are on, so the list below holds one pulse, not two.
    EXPECT_FALSE(haptics.Play(HapticTypes::None));
    ASSERT_EQ(haptics.played().size(), 1u);
    EXPECT_EQ(haptics.played()[0].type, HapticTypes::LightImpact);
    EXPECT_EQ(haptics.played()[0].controllerId, -1);
    EXPECT_DOUBLE_EQ(haptics.played()[0].time, world.clock().time);

    // A vibrator plugged in gets every pulse; the kept list stays bounded.
    int delivered = 0;
    haptics.setDevice([&](const HapticPulse&) { ++delivered; });
    for (size_t i = 0; i < Haptics::kKeptPulses + 10; ++i) haptics.Play(HapticTypes::SoftImpact);
    // The earlier light pulse was played before the device was set, so it is not among those
    // delivered.
    EXPECT_EQ(delivered, static_cast<int>(Haptics::kKeptPulses + 10));
    EXPECT_EQ(haptics.played().size(), Haptics::kKeptPulses);
    // The total keeps counting after the list is full: kKeptPulses + 10 soft pulses and the one
    // light pulse before them.
    EXPECT_EQ(haptics.playedCount(), Haptics::kKeptPulses + 11);
}

TEST(Browser, OpensOnlyPlainWebAddresses) {
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"http://user@example.org:8080/a?b=c#d", true},
        {"https://example.org/a;b&c|d$(e)", true},  // shell characters are only characters here
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"-https://example.org", false},
        {"", false},
    };
    World world;
    Browser& browser = Browser::Of(world);
    std::vector<std::string> launched;
    // Records what would be started, so no real browser opens during the test.
    browser.setLauncher([&](const std::string& a) {
        launched.push_back(a);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(browser.OpenURL(c.address), c.opens) << c.address;
        // The expected list comes from the table, so a refused address must show up neither in
        // opened() nor at the launcher.
        if (c.opens) expected.push_back(c.address);
    }
    EXPECT_EQ(browser.opened(), expected);
    EXPECT_EQ(launched, expected);
}

// The real launcher, against a stand-in xdg-open that writes down the arguments it was given:
// the address arrives as one argument, untouched, and nothing in it is run.
TEST(Browser, StartsXdgOpenWithoutAShell) {
    testing::TempDir dir;
    const std::string log = (dir / "args").string();
    const std::string script = (dir / "xdg-open").string();
    {
        std::ofstream out(script);
        // The shell's printf reuses its format for each argument, so the log reads as the argument
        // count, a bar, then each argument followed by a bar: one address gives "1|address|".
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << log << "'\n";
    }
    // The script must be executable for a search of PATH to start it.
    chmod(script.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);

    World world;
    // Read by a shell, the part after the semicolon would create the file "pwned"; its absence
    // below shows that no shell saw the address.
    const std::string address = "https://example.org/x;touch${IFS}" + (dir / "pwned").string();
    EXPECT_TRUE(Browser::Of(world).OpenURL(address));
    // The child runs on its own, so wait up to 200 * 10 ms = 2 s for its log to appear.
    for (int i = 0; i < 200 && !std::ifstream(log).good(); ++i) usleep(10000);
    // The redirection creates the log before printf fills it, so an existing file may still be
    // empty for a moment.
    usleep(20000);
    setenv("PATH", saved.c_str(), 1);

    std::stringstream got;
    got << std::ifstream(log).rdbuf();
    EXPECT_EQ(got.str(), "1|" + address + "|");
    EXPECT_FALSE(std::ifstream((dir / "pwned").string()).good());
    world.RunFrames(1);  // collects the finished child
}

class RatingPromptTest : public ::testing::Test {
protected:
    RatingPromptTest() { open(); }
    // Called again, this plays a restart of the game: the new world remembers nothing, while
    // prefs.db in the same folder keeps what was stored.
    void open() {
        // Closes the old preferences before the same file is opened again below.
        prefs.reset();
        world = std::make_unique<World>();
        prefs = Preferences::Open(dir / "prefs.db", nullptr);
        world->setPreferences(prefs.get());
        Browser::Of(*world).setLauncher([](const std::string&) { return true; });
    }
    testing::TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<World> world;
};

TEST_F(RatingPromptTest, WaitsForThreeMomentsShowsOncePerRunAndNeverAfterAnAnswer) {
    RatingPrompt& prompt = RatingPrompt::Of(*world);
    EXPECT_FALSE(prompt.RequestReview());
    prompt.LogSignificantEvent();
    prompt.LogSignificantEvent();
    // Two moments are not enough; the third one tips it.
    EXPECT_FALSE(prompt.RequestReview());
    prompt.LogSignificantEvent();
    ASSERT_TRUE(prompt.RequestReview());
    world->RunFrames(1);
    ASSERT_TRUE(prompt.isShowing());
    bool titled = false;
    for (Text* t : prompt.dialog()->GetComponentsInChildren<Text>()) titled |= t->text == kRatingPromptTitle;
    EXPECT_TRUE(titled);

    // Scene gone without an answer: not again in this run, but again in the next one.
    world->Destroy(prompt.dialog());
    world->RunFrames(1);
    EXPECT_FALSE(prompt.RequestReview());
    open();
    RatingPrompt& next = RatingPrompt::Of(*world);
    // No new moments are logged in this run, so the three from the last one must have been kept in
    // the preferences.
    ASSERT_TRUE(next.RequestReview());
    world->RunFrames(1);

    // "No, thanks" answers for good and opens nothing.
    auto* dialog = next.dialog()->GetComponent<RatingPromptDialog>();
    ASSERT_NE(dialog, nullptr);
    // Despite its name, this button means a final no, as the next run shows.
    dialog->laterButton->Press();
    world->RunFrames(1);
    EXPECT_FALSE(next.isShowing());
    EXPECT_TRUE(Browser::Of(*world).opened().empty());
    open();
    // One more moment in a third run changes nothing once the player has answered.
    RatingPrompt::Of(*world).LogSignificantEvent();
    EXPECT_FALSE(RatingPrompt::Of(*world).RequestReview());
}

TEST_F(RatingPromptTest, RateOpensTheStorePage) {
    RatingPrompt& prompt = RatingPrompt::Of(*world);
    for (int i = 0; i < 3; ++i) prompt.LogSignificantEvent();
    ASSERT_TRUE(prompt.RequestReview());
    world->RunFrames(1);
    prompt.dialog()->GetComponent<RatingPromptDialog>()->rateButton->Press();
    world->RunFrames(1);
    // The whole list is compared, so the store page must be opened exactly once and nothing else
    // with it.
    EXPECT_EQ(Browser::Of(*world).opened(), std::vector<std::string>{prompt.storeAddress});
    EXPECT_FALSE(prompt.isShowing());
    EXPECT_TRUE(prompt.answered());
}

}  // namespace
}  // namespace sk
