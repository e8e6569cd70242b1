// Ads on the shipped scene with the house-ad service: pacing on a driven wall clock, the two
// panels, rewarded coins only for an ad watched to the end, and the paths without an ad.
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/analytics_service.h"
#include "engine/services/house_ad_panel.h"
#include "engine/services/wall_clock.h"
#include "game/core/value_assets.h"
#include "game/match/game_manager.h"
#include "game/services/android_interstitial.h"
#include "game/services/android_rewarded.h"
#include "game/services/bk_ads_validator.h"
#include "game/services/bk_reward_item.h"
#include "game/services/bk_reward_system.h"
#include "game/services/brisko_mediation.h"
#include "game/services/scene_handler_scriptable.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

// Runs a call once from inside a frame.
class CallInFrame : public sk::Component {
    // Lets a test start something from within Update, where a button press would start it, instead
    // of between two frames.
    SK_OBJECT(CallInFrame, sk::Component)
public:
    std::function<void()> call;
    void Update() override {
        // The call is moved out before it runs. A moved-from function is left in an unspecified
        // state, so the reset below is what guarantees that the next Update does not run it again.
        if (auto c = std::move(call)) c();
        call = nullptr;
    }
};
SK_REFLECT(CallInFrame) {}

// The fixture keeps two times apart: the wall clock, which paces the ads and moves only when a
// test advances it, and the simulated time, which runs loading and countdowns.
class Ads : public ShippedServices {
public:
    // A launch: the wall clock is driven by hand; the ads start and load.
    void Launch(std::function<void(sk::AdMediationSettings&)> tune = {}) {
        // The last ad's time is static and outlives the world; without this reset an ad closed in
        // an earlier test would hold back the first one here.
        BKAdsValidator::lastShowedAd = sk::kEarliestWallTime;
        clock = sk::WallClock::Install(*world, sk::WallClock::Source::Manual);
        content = std::make_unique<sk::Content>(ShippedContentRoot());
        ASSERT_TRUE(content->Load(*world));
        // Short ads and a short interval keep the simulated seconds (and the physics) few.
        auto& settings = *world->assets().Find<sk::AdMediationSettings>("AdMediation");
        // Changed after the content is loaded, since the asset must exist to be found, and before
        // the scene is loaded, so the ads start with these values.
        settings.initSeconds = 0.05f;
        settings.loadSeconds = 0.2f;
        settings.interstitialCloseAfterSeconds = 0.5f;
        settings.rewardedSeconds = 1;
        // Runs after the defaults above, so a test's own values win.
        if (tune) tune(settings);
        world->scenes().LoadScene(0);
        world->Step(1.0f / 60);
        // The validator belongs to the scene, so its interval can be set only once the scene is
        // loaded.
        world->FindObjectOfType<BKAdsValidator>()->timeBetweenAds = 10;
        if (Shown(kFirst)) Press(std::string(kFirst) + "/Panel/Play");
        // Starting takes 0.05 s and loading 0.2 s, so after 0.3 s the first ads are ready.
        world->RunSeconds(0.3f);
        coins = world->assets().Find<IntValue>("Coins");
    }
    sk::HouseAdPanel* Panel() { return sk::AdMediation::Of(*world).panel(); }
    // Moves both times by the same amount. Advancing the clock alone passes the pacing interval
    // without simulating it, but no ad loads or counts down meanwhile.
    void Wait(float seconds) {
        clock->AdvanceSeconds(seconds);
        world->RunSeconds(seconds);
    }
    // Needs an open panel whose close button is already shown. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void CloseAd() {
        ASSERT_NE(Panel(), nullptr);
        ASSERT_TRUE(Panel()->closeShown());
        Panel()->closeButton->GetComponent<sk::Button>()->Press();
        world->Step(1.0f / 60);
        EXPECT_EQ(Panel(), nullptr);
    }
    // Reads the queued reports without taking them out, so it can be called repeatedly in a test;
    // reports of other categories are left out of the count.
    std::vector<sk::Json> AdEvents() {
        std::vector<sk::Json> out;
        for (const auto& e : sk::AnalyticsService::Of(*world).outbox().queue().Peek(1000)) {
            auto j = sk::Json::parse(e.body);
            if (j["category"] == "ad") out.push_back(j);
        }
        return out;
    }
    sk::WallClock* clock = nullptr;
    IntValue* coins = nullptr;
};

TEST_F(Ads, PacingCountsWholeSecondsSinceTheLastAdClosed) {
    Launch();
    auto* validator = world->FindObjectOfType<BKAdsValidator>();
    ASSERT_NE(validator, nullptr);
    // Replaces the 10 s set by Launch, so the steps below meet the limit exactly.
    validator->timeBetweenAds = 30;
    sk::LogCapture log;
    EXPECT_TRUE(validator->CanShowAds()) << "the first request of a launch";
    EXPECT_TRUE(log.Contains("True is booltoreturn") || log.Contains("true is booltoreturn"));
    // The logged time is still the one Launch set: the line shows the previous ad's time, not the
    // new one.
    validator->OnAdShown();
    EXPECT_TRUE(log.Contains("0001-01-01 00:00:00 is last time we shown ad"));
    // The steps add up. At 29 s an ad is refused, at exactly 30 s allowed. The last one goes past
    // a minute, where the log must say 65 and not the 5 of 1:05.
    const std::pair<double, bool> cases[] = {{29, false}, {1, true}, {35, true}};  // 29, 30, 65 s after
    for (const auto& [step, allowed] : cases) {
        clock->AdvanceSeconds(step);
        EXPECT_EQ(validator->CanShowAds(), allowed) << step;
    }
    EXPECT_TRUE(log.Contains("SECONDS SINCE LAST SHOWED AD = 65"));
}

TEST_F(Ads, AnInterstitialPlaysWithACloseButtonAfterItsCountdownThenPaces) {
    Launch();
    sk::LogCapture log;
    AdsManager::Instance->ShowInterstitial();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(log.Contains("ad unit Interstitial_Desktop, shown ..... Ad shown!"));
    EXPECT_TRUE(log.Contains("Impression event from ad unit id Interstitial_Desktop {"));
    EXPECT_FALSE(Panel()->closeShown());
    // The close button comes after 0.5 s: at 0.4 s it is still hidden, at 0.6 s it is there.
    Wait(0.4f);
    EXPECT_FALSE(Panel()->closeShown());
    Wait(0.2f);
    // Taken before closing. CloseAd steps the world but not the manual clock, so the stored time
    // must match exactly.
    const sk::WallTime closedAt = clock->Now();
    CloseAd();
    EXPECT_TRUE(log.Contains("Ad has closed"));
    EXPECT_EQ(BKAdsValidator::lastShowedAd, closedAt);
    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "Show");
    EXPECT_EQ(events[0]["adType"], "Interstitial");

    // The next one loads, but pacing holds it back for the validator's interval.
    Wait(0.3f);
    EXPECT_EQ(AndroidInterstitial::Instance()->ad->state(), sk::AdState::Loaded);
    AdsManager::Instance->ShowInterstitial();
    EXPECT_EQ(Panel(), nullptr);
    // With the 0.3 s above, 10.3 s have passed since the close, more than the interval of 10. The
    // ad was loaded at the refusal too, so pacing alone made the difference.
    clock->AdvanceSeconds(10);
    AdsManager::Instance->ShowInterstitial();
    EXPECT_NE(Panel(), nullptr);
}

TEST_F(Ads, ARewardedAdPaysOnlyWhenWatchedToTheEndAndOnlyOnce) {
    Launch();
    const int32_t before = coins->Value;
    auto* rewards = AdsManager::Instance->GetComponent<BKRewardSystem>();
    ASSERT_NE(rewards, nullptr);

    // Closed early: no coins, but the pacing restarts.
    rewards->OfferCoins(100);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->closeShown()) << "a rewarded ad may be closed at any time";
    // Half of the 1 s that a rewarded ad must be watched here.
    Wait(0.5f);
    CloseAd();
    EXPECT_EQ(coins->Value, before);
    EXPECT_EQ(BKAdsValidator::lastShowedAd, clock->Now());

    // Watched to the end: the coins once, saved.
    Wait(0.3f);
    sk::LogCapture log;
    rewards->OfferCoins(100);
    EXPECT_TRUE(log.Contains("ADS MANAGER: showing rewarded ad!"));
    // The reward comes at 1 s, while the panel is still open; the check after CloseAd shows that
    // closing does not pay a second time.
    Wait(1.1f);
    EXPECT_TRUE(Panel()->rewardEarned());
    EXPECT_EQ(coins->Value, before + 100);
    // The amount of 1 comes with the ad's own reward; the 100 coins come from the offer.
    EXPECT_TRUE(log.Contains("Received reward: type:coins; amount:1"));
    EXPECT_TRUE(log.Contains("we would add 100 coins to player now!"));
    Wait(0.2f);
    CloseAd();
    EXPECT_EQ(coins->Value, before + 100);

    // A later rewarded ad without a new callback pays the last offer again.
    Wait(0.3f);
    AdsManager::Instance->ShowRewarded(nullptr);
    Wait(1.1f);
    CloseAd();
    EXPECT_EQ(coins->Value, before + 200);
    for (const auto& e : AdEvents()) EXPECT_EQ(e["adType"], "Interstitial") << "rewarded ads report so too";
    // Three ads were shown: one closed early, one watched, one without a callback. Each is
    // reported, whether it paid or not.
    EXPECT_EQ(AdEvents().size(), 3u);
}

TEST_F(Ads, AShowWithoutALoadedAdDoesNothing) {
    Launch();
    auto* rewards = AdsManager::Instance->GetComponent<BKRewardSystem>();
    // This offer uses up the ad loaded during Launch.
    rewards->OfferCoins(100);
    Wait(1.1f);
    CloseAd();
    // Right after the close the next ad is still loading: the offer shows nothing and pays nothing.
    const int32_t coinsNow = coins->Value;
    sk::LogCapture log;
    rewards->OfferCoins(100);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(log.Contains("ADS MANAGER: showing rewarded ad!"));
    // Long enough for the next ad to load and a reward to fall due, so a refused offer that was
    // kept for later would show up in the coins.
    Wait(1.1f);
    EXPECT_EQ(coins->Value, coinsNow);
}

TEST_F(Ads, AFailedStartOrLoadIsLoggedAndShowsNothing) {
    // The capture starts before the launch, because the failures are logged during it.
    sk::LogCapture log;
    Launch([](sk::AdMediationSettings& s) {
        s.initFails = true;
        s.initFailureMessage = "offline";
    });
    EXPECT_TRUE(log.Contains("Initialization Failed: offline"));
    AdsManager::Instance->ShowInterstitial();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(log.Contains("AndroidInterstitial: no ad yet"));

    RestartWorld();
    // Drops the first launch's messages, so the lines found below come from the second.
    log.Clear();
    Launch([](sk::AdMediationSettings& s) { s.fillRate = 0; });
    EXPECT_TRUE(log.Contains("Failed to load ad"));
    EXPECT_TRUE(log.Contains("no fill"));
    AdsManager::Instance->ShowInterstitial();
    EXPECT_EQ(Panel(), nullptr);
    Wait(0.5f);
    EXPECT_EQ(AndroidInterstitial::Instance()->ad->state(), sk::AdState::Unloaded) << "no retry until the next start";
}

TEST_F(Ads, WithoutAValidatorAnInterstitialIsNotShown) {
    Launch();
    // Launch has already loaded an interstitial, so the refusal below comes from the missing
    // validator and not from a missing ad.
    world->Destroy(world->FindObjectOfType<BKAdsValidator>()->gameObject());
    world->Step(1.0f / 60);
    sk::LogCapture log;
    AdsManager::Instance->ShowInterstitial();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(log.Contains("no BKAdsValidator"));
}

TEST_F(Ads, TheRefereesButtonsReachTheAds) {
    Launch();
    const int32_t before = coins->Value;
    auto* referee = world->FindObjectOfType<GameManager>();
    ASSERT_NE(referee, nullptr);
    referee->OfferCoins();
    ASSERT_NE(Panel(), nullptr);
    Wait(1.1f);
    CloseAd();
    EXPECT_EQ(coins->Value, before + 100);
    Wait(0.3f);
    // Closing the rewarded ad restarted the pacing for interstitials as well, so the interval has
    // to pass first.
    clock->AdvanceSeconds(10);
    referee->ShowInterstitial();
    EXPECT_NE(Panel(), nullptr);
}

TEST_F(Ads, ARestartKeepsOneManagerAndAnAdClosedAfterTheReloadStillPaces) {
    Launch();
    // Kept to compare identities: the same manager must still be there after the reload, not a new
    // one in its place.
    AdsManager* manager = AdsManager::Instance.get();
    sk::LogCapture log;
    ASSERT_EQ(AndroidInterstitial::Instance()->ad->state(), sk::AdState::Loaded);
    // Pressed during a frame, as a restart button is: the load finishes at the next frame.
    auto* press = world->CreateGameObject("RestartButton")->AddComponent<CallInFrame>();
    press->call = [this] { world->assets().Find<SceneHandler_Scriptable>("SceneHandler")->RestartLevel(); };
    world->Step(1.0f / 60);
    ASSERT_NE(Panel(), nullptr) << "the restart's interstitial";
    world->RunFrames(3);  // the scene is loaded again; the old holders are gone
    EXPECT_EQ(AdsManager::Instance.get(), manager);
    EXPECT_EQ(world->FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<BriskoMediation>().size(), 1u);
    ASSERT_NE(Panel(), nullptr) << "the panel outlives the scene";
    // Passes the 0.5 s after which an interstitial can be closed. The ad was opened before the
    // reload, yet its close must still set the time.
    Wait(0.6f);
    CloseAd();
    EXPECT_EQ(BKAdsValidator::lastShowedAd, clock->Now());
    Wait(0.3f);
    EXPECT_EQ(AndroidInterstitial::Instance()->ad->state(), sk::AdState::Loaded) << "the new holder's ad";
}

TEST(BKRewardItem, ExecuteRunsItsResponses) {
    BKRewardItem item("Double", "Double coins");
    EXPECT_EQ(item.name, "Double");
    EXPECT_EQ(item.popupDescription, "Double coins");
    item.Execute();  // an empty list does nothing
    // Every response runs on each execution.
    IntValue coins;
    coins.Value = 10;
    // Responses are bound by method name, with a fixed argument where the method takes one. One
    // run makes 10 + 100 + 1 = 111, the second 111 + 101 = 212.
    ASSERT_TRUE(item.rewardMethods.AddCall(&coins, "Add", int32_t{100}));
    ASSERT_TRUE(item.rewardMethods.AddCall(&coins, "AutoIncreaseByOne"));
    item.Execute();
    EXPECT_EQ(coins.Value, 111);
    item.Execute();
    EXPECT_EQ(coins.Value, 212);
}

}  // namespace
}  // namespace game::testing
