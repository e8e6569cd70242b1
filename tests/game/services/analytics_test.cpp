// The progress reports and their consent gate, the consent screen's design events, named
// attribution events, and the social calls with the share confirmation.
#include "game/services/analytics_game_manager.h"

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/services/analytics_service.h"
#include "engine/services/attribution_service.h"
#include "engine/services/browser.h"
#include "engine/services/social_service.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/services/bk_facebook.h"
#include "game/services/consent.h"
#include "game/services/my_adjust.h"
#include "game/services/my_facebook.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// Tests of the reports read what waits in the two services' queues. SetUp leaves the consent
// screen unanswered, so each test makes its own choice first.
class Reports : public ShippedServices {
public:
    // Also called by hand after RestartWorld, since the manager pointer belongs to the old world
    // and must be found again. The level has two digits so that its text form can be checked.
    void SetUp() override {
        Run();
        manager = world->FindObjectOfType<AnalyticsGameManager>();
        ASSERT_NE(manager, nullptr);
        world->assets().Find<IntValue>("PlayerLevel")->Value = 12;
    }
    // Parses the bodies of the waiting reports, oldest first, and leaves them queued: a later call
    // sees the earlier reports again, which is why some tests expect a growing count.
    std::vector<sk::Json> Analytics() {
        std::vector<sk::Json> out;
        for (const auto& e : sk::AnalyticsService::Of(*world).outbox().queue().Peek(1000)) out.push_back(sk::Json::parse(e.body));
        return out;
    }
    // The same for the attribution service, reduced to the token that identifies each event.
    std::vector<std::string> AttributionTokens() {
        std::vector<std::string> out;
        for (const auto& e : sk::AttributionService::Of(*world).outbox().queue().Peek(1000))
            out.push_back(sk::Json::parse(e.body)["eventToken"]);
        return out;
    }
    // The order is part of the contract with the tests: they look up the queued reports by
    // position.
    void AllFour() {
        manager->GameStarted();
        manager->LevelFailed();
        manager->LevelSuccessWin();
        manager->ArenaFinished();
    }
    AnalyticsGameManager* manager = nullptr;
};

TEST_F(Reports, WithConsentEachReportReachesBothServices) {
    Press(std::string(kFirst) + "/Panel/Play");
    sk::LogCapture log;
    AllFour();
    const auto events = Analytics();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["status"], "Start");
    EXPECT_EQ(events[0]["progression"], "12") << "the level in decimal";
    EXPECT_EQ(events[1]["status"], "Fail");
    EXPECT_EQ(events[2]["status"], "Complete");
    EXPECT_EQ(events[3]["category"], "design");
    EXPECT_EQ(events[3]["eventId"], "ArenaFinished:12");
    // One token per report, in the order of the calls; they are read from the manager, so the test
    // holds for whatever tokens the scene gives it.
    EXPECT_EQ(AttributionTokens(), (std::vector<std::string>{manager->roundStartToken, manager->roundLostToken,
                                                              manager->roundWonToken, manager->arenaFinishedToken}));
    for (const char* line : {"Tracking game started", "Tracking level failed", "Tracking round won", "Tracking arena finished"})
        EXPECT_EQ(log.Count(line), 1u) << line;
}

TEST_F(Reports, WithoutConsentNothingIsSentAndTheRoundWonLineIsNotWritten) {
    // Each case brings the fixture into a state without consent. The choice gets the fixture as an
    // argument and runs only after the restart, so it acts on the new world.
    struct Case {
        const char* what;
        std::function<void(Reports&)> choose;
    };
    const Case cases[] = {
        {"not accepted yet", [](Reports&) {}},
        {"accepted with analytics off",
         [](Reports& t) {
             // The long way through the consent screens: the player accepts in the end, but with
             // the analytics switch turned off on the way.
             t.Press(std::string(kFirst) + "/Panel/MoreInfo");
             t.Press(std::string(kSecond) + "/Panel/Next");
             t.Flip(std::string(kThird) + "/Panel/ToggleAnalytics");
             t.Press(std::string(kThird) + "/Panel/Play");
             t.Press(std::string(kFourth) + "/Panel/IUnderstand");
         }},
        {"no consent record", [](Reports& t) { t.world->Destroy(t.At(kConsentManagerName)); t.world->Step(0.016f); }},
    };
    for (const Case& c : cases) {
        // Each case starts in a fresh world, so no choice or queued report of the case before can
        // affect it.
        RestartWorld();
        SetUp();
        c.choose(*this);
        sk::LogCapture log;
        AllFour();
        EXPECT_TRUE(Analytics().empty()) << c.what;
        EXPECT_TRUE(AttributionTokens().empty()) << c.what;
        // These three lines are logged even when nothing is sent, so they do not show that a
        // report went out; only the round won line depends on consent.
        EXPECT_TRUE(log.Contains("Tracking game started")) << c.what;
        EXPECT_TRUE(log.Contains("Tracking level failed")) << c.what;
        EXPECT_TRUE(log.Contains("Tracking arena finished")) << c.what;
        EXPECT_FALSE(log.Contains("Tracking round won")) << c.what;
    }
}

// Reports queued while the player consented are not sent once they withdraw it: saving the
// switches with analytics off deletes them before the next send, and the choice's own design
// event, sent whatever the consent, stays to be sent.
TEST_F(Reports, WithdrawingConsentDeletesTheReportsQueuedBefore) {
    Press(std::string(kFirst) + "/Panel/Play");
    AllFour();
    world->Step(1.0f / 60);
    // Makes sure that there is something to delete: all four reports are still queued a frame
    // after they were made.
    ASSERT_EQ(Analytics().size(), 4u);
    ASSERT_EQ(AttributionTokens().size(), 4u);

    Press(kSettingsButton);
    world->Step(1.0f / 60);
    // Only the analytics switch is flipped. The ads switch stays on, which is why the choice is
    // reported as Personalised below.
    Flip(std::string(kThird) + "/Panel/ToggleAnalytics");
    Press(std::string(kThird) + "/Panel/Save");
    world->Step(1.0f / 60);
    const auto events = Analytics();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["eventId"], "Player:Chose:Personalised");
    EXPECT_TRUE(AttributionTokens().empty());

    // And none comes back with the next run: the queue files hold none of them.
    RestartWorld();
    SetUp();
    // The one left is the choice's event, read back from the stored queue. SetUp makes no choice,
    // so nothing new is added, and the count also shows that the queue does outlive a run.
    EXPECT_EQ(Analytics().size(), 1u);
    EXPECT_TRUE(AttributionTokens().empty());
}

TEST_F(Reports, SavingTheSwitchesReportsTheAdsChoiceWhateverTheAnalyticsChoice) {
    Press(std::string(kFirst) + "/Panel/Play");
    Press(kSettingsButton);
    world->Step(1.0f / 60);
    // Turns both switches off in one visit: the ads choice must be reported although analytics is
    // refused in the same save.
    Flip(std::string(kThird) + "/Panel/TogglePersonalisedAds");
    Flip(std::string(kThird) + "/Panel/ToggleAnalytics");
    Press(std::string(kThird) + "/Panel/Save");
    auto events = Analytics();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["eventId"], "Player:Chose:NonPersonalised");
    // The first flag stays true, as the player has accepted, while both switches are stored as
    // off.
    EXPECT_EQ(ConsentBytes(), EncodePlayerData({true, false, false}));

    Press(kSettingsButton);
    world->Step(1.0f / 60);
    // Only the ads choice is turned back on; analytics stays off, and still a second event joins
    // the first.
    Flip(std::string(kThird) + "/Panel/TogglePersonalisedAds");
    Press(std::string(kThird) + "/Panel/Save");
    events = Analytics();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["eventId"], "Player:Chose:Personalised");
}

TEST_F(Reports, TheRoundsEventsDriveTheReports) {
    Press(std::string(kFirst) + "/Panel/Play");
    // Raises the game's events instead of calling the manager, so this covers the connection
    // between them in the shipped scene.
    world->assets().Find<GameEvent>("OnGameStarted")->Raise();
    world->assets().Find<GameEvent>("OnRoundLost")->Raise();
    const auto events = Analytics();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["status"], "Start");
    EXPECT_EQ(events[1]["status"], "Fail");
}

TEST_F(Reports, NamedAttributionEventsNeedAToken) {
    auto* adjust = world->FindObjectOfType<MyAdjust>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_TRUE(sk::AttributionService::Of(*world).started());
    EXPECT_EQ(sk::AttributionService::Of(*world).config().appToken, "sk7d2m4q9x1c");
    sk::LogCapture log;
    // A name without a token is answered with a warning that names it, and nothing is queued.
    adjust->TrackEvent("NoSuchEvent");
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "NoSuchEvent"));
    EXPECT_TRUE(AttributionTokens().empty());

    const std::map<std::string, std::string> values{{"where", "shop"}};
    // The token is found by the event's name. The values travel as callback parameters beside it,
    // and the body carries the app token as well.
    adjust->TrackEvent("ShopOpened", &values);
    const auto queued = sk::AttributionService::Of(*world).outbox().queue().Peek(10);
    ASSERT_EQ(queued.size(), 1u);
    const auto body = sk::Json::parse(queued[0].body);
    EXPECT_EQ(body["eventToken"], "s2h8op");
    EXPECT_EQ(body["callbackParameters"]["where"], "shop");
    EXPECT_EQ(body["appToken"], "sk7d2m4q9x1c");
}

TEST_F(Reports, MyAdjustKeepsTheLastTokenOfARepeatedName) {
    sk::GameObject* o = world->CreateGameObject("Extra");
    o->AddComponent<sk::Attribution>()->appToken = "abc";
    auto* adjust = o->AddComponent<MyAdjust>();
    adjust->adjustEvents = {{"Same", "first1"}, {"Same", "second"}};
    // The list was filled after the component had been added. Switching it off and on makes it
    // build its dictionary from the list, where the later entry of a repeated name replaces the
    // earlier.
    adjust->setEnabled(false);
    adjust->setEnabled(true);
    EXPECT_EQ(adjust->eventDictionary.at("Same"), "second");
}

using Social = ShippedServices;

TEST_F(Social, LogInWithoutAnAccountServiceIsCancelled) {
    Run();
    sk::LogCapture log;
    // The answer is delivered in a later frame, never within the call, so a caller cannot count on
    // a result right after it.
    BKFacebook::LogIN();
    EXPECT_FALSE(log.Contains("user cancelled login")) << "the answer comes later";
    world->Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("user cancelled login"));
    EXPECT_TRUE(sk::SocialService::Of(*world).IsInitialized()) << "the component started the service";
}

TEST_F(Social, ASuccessfulShareOpensTheBrowserAndShowsTheConfirmationForFourSeconds) {
    Run();
    std::vector<std::string> opened;
    // Stands in for the real browser: it notes each address and reports success. It holds a
    // reference to the local list, which must live as long as the launcher is used.
    sk::Browser::Of(*world).setLauncher([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    sk::LogCapture log;
    Press("SocialScreen/ShareButton");
    EXPECT_EQ(opened, std::vector<std::string>{"https://skyknock.example/"});
    // The address is opened during the press, but the answer, and with it the panel, comes with
    // the next frame.
    EXPECT_FALSE(Shown("SocialScreen/SharedPanel"));
    world->Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("ShareLink success!"));
    EXPECT_TRUE(Shown("SocialScreen/SharedPanel"));
    // Checks both sides of the four seconds: at 3.8 s the panel is still up, at 4.1 s it is gone.
    world->RunSeconds(3.8f);
    EXPECT_TRUE(Shown("SocialScreen/SharedPanel"));
    world->RunSeconds(0.3f);
    EXPECT_FALSE(Shown("SocialScreen/SharedPanel"));
}

TEST_F(Social, AFailedShareShowsNoConfirmation) {
    Run();
    sk::Browser::Of(*world).setLauncher([](const std::string&) { return false; });
    sk::LogCapture log;
    Press("SocialScreen/ShareButton");
    // The answer takes a frame, so a few are run; otherwise the panel could be missing only
    // because it was too early.
    world->RunFrames(3);
    EXPECT_TRUE(log.Contains("ShareLink Error: the share address could not be opened"));
    EXPECT_FALSE(log.Contains("ShareLink success!"));
    EXPECT_FALSE(Shown("SocialScreen/SharedPanel"));

    // An address that is not a web page is never handed to the browser.
    auto* fb = world->FindObjectOfType<MyFacebook>();
    fb->shareLinkUrl = "file:///etc/passwd";
    std::vector<std::string> opened;
    // This launcher would report success, so an empty list means that the address was turned down
    // before reaching it.
    sk::Browser::Of(*world).setLauncher([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    fb->_ShareLink();
    world->RunFrames(2);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Shown("SocialScreen/SharedPanel"));
}

TEST_F(Social, AppRequestsAndAppEventsAreAnswered) {
    Run();
    sk::LogCapture log;
    world->FindObjectOfType<MyFacebook>()->_AppRequest();
    world->Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("no user is logged in"));
    // App events need no login: this one is kept although the request above was refused for want
    // of a user. Its parameters are stored as JSON text, not as an object.
    BKFacebook::LogEvent(BKFacebook::event_achievedLevel, 3, sk::Json{{BKFacebook::parameter_level, "3"}});
    const auto& events = sk::SocialService::Of(*world).appEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "fb_mobile_level_achieved");
    EXPECT_EQ(*events[0].value, 3);
    EXPECT_EQ(events[0].parameters, R"({"fb_level":"3"})");
}

}  // namespace
}  // namespace game::testing
