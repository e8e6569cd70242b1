// The house-ad service on its own: start-up answers, ad states, fill draws that repeat with the
// seed, and a show without a panel template.
#include "engine/services/ad_mediation.h"

#include <gtest/gtest.h>

#include "engine/services/social_service.h"

namespace sk {
namespace {

constexpr float kFrame = 1.0f / 60;

// Writes down an ad's events in the order they arrive. The handlers capture this recorder's
// address, so it must not be moved or copied while they are connected.
struct Recorder {
    std::vector<std::string> heard;
    std::vector<Connection> connections;
    void Watch(MediatedAd& ad) {
        connections.push_back(ad.OnAdLoaded.Add([this] { heard.push_back("loaded"); }));
        connections.push_back(ad.OnAdFailedToLoad.Add([this](const std::string& m) { heard.push_back("load failed: " + m); }));
        connections.push_back(ad.OnAdFailedToShow.Add([this](const std::string& m) { heard.push_back("show failed: " + m); }));
    }
};

TEST(AdMediation, StartsLaterAndAnswersEveryCallerOnce) {
    World world;
    auto& ads = AdMediation::Of(world);
    ads.settings().initSeconds = 0.1f;
    int ok = 0, failed = 0;
    // Two calls before the service is up: neither may be dropped or merged, so the count has to
    // reach 2, one answer for each caller.
    ads.Initialize("1234567", [&] { ++ok; }, [&](const std::string&) { ++failed; });
    ads.Initialize("1234567", [&] { ++ok; }, [&](const std::string&) { ++failed; });
    EXPECT_EQ(ok, 0) << "never in the call";
    world.RunSeconds(0.2f, kFrame);
    EXPECT_EQ(ok, 2);
    EXPECT_TRUE(ads.initialized());
    // A call after the start is answered too, here by the next step, and a null failure handler is
    // accepted.
    ads.Initialize("1234567", [&] { ++ok; }, nullptr);
    world.Step(kFrame);
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(failed, 0);

    // The service belongs to its world, so this one starts afresh and the settings above do not
    // reach it.
    World other;
    auto& broken = AdMediation::Of(other);
    broken.settings().initFails = true;
    std::string message;
    broken.Initialize("1234567", nullptr, [&](const std::string& m) { message = m; });
    other.RunSeconds(1, kFrame);
    EXPECT_EQ(message, broken.settings().initFailureMessage);
    EXPECT_FALSE(broken.initialized());
}

TEST(AdMediation, AnAdLoadsOnceAtATimeAndAShowWithoutAPanelFails) {
    World world;
    auto& ads = AdMediation::Of(world);
    ads.settings().initSeconds = 0;
    ads.settings().loadSeconds = 0.1f;
    ads.Initialize("1", nullptr, nullptr);
    world.Step(kFrame);
    auto ad = ads.CreateInterstitial("unit");
    Recorder r;
    // Connected before the first load, so that no event is missed.
    r.Watch(*ad);
    ad->Load();
    ad->Load();  // already loading: ignored
    EXPECT_EQ(ad->state(), AdState::Loading);
    world.RunSeconds(0.2f, kFrame);
    // Two calls to Load but a single event: the ignored call leaves no second answer behind.
    EXPECT_EQ(r.heard, std::vector<std::string>{"loaded"});
    EXPECT_EQ(ad->state(), AdState::Loaded);

    // No panel template in this world: the show fails and says why.
    ad->Show();
    EXPECT_EQ(r.heard.back(), "show failed: no ad panel \"services/InterstitialAd\"");
    // A failed show uses the ad up, which is why the next Show gives a different reason.
    EXPECT_EQ(ad->state(), AdState::Unloaded);
    ad->Show();
    EXPECT_EQ(r.heard.back(), "show failed: the ad is not loaded");
}

TEST(AdMediation, ALoadBeforeTheStartFailsOnALaterFrame) {
    World world;
    auto ad = AdMediation::Of(world).CreateRewarded("unit");
    Recorder r;
    r.Watch(*ad);
    // Initialize was not called. The failure is still held back until the next step, so a caller
    // never hears it inside its own call to Load.
    ad->Load();
    EXPECT_TRUE(r.heard.empty());
    world.Step(kFrame);
    EXPECT_EQ(r.heard, std::vector<std::string>{"load failed: the ad service has not started"});
}

TEST(SocialService, ShareAddressesArePercentEncodedIntoThePattern) {
    World world;
    auto* settings = world.assets().Create<SocialSettings>(SocialService::kSettingsName);
    // No pattern has been set yet, so the address comes back as it was passed.
    EXPECT_EQ(SocialService::Of(world).ShareAddressFor("https://a.example/x", "t", "d"), "https://a.example/x");
    // Only the inserted values are encoded: the pattern keeps its own ? and &, while an & inside a
    // value becomes %26 and cannot start a new parameter.
    settings->shareAddress = "https://share.example/?u={url}&t={title}";
    EXPECT_EQ(SocialService::Of(world).ShareAddressFor("https://a.example/x?y=1&z", "Me & you", ""),
              "https://share.example/?u=https%3A%2F%2Fa.example%2Fx%3Fy%3D1%26z&t=Me%20%26%20you");
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// Which of ten loads find an ad, for a service seeded with `seed` at half fill.
std::string Fills(uint32_t seed) {
    World world;
    // Created under the service's settings name before the service is first asked for, so that it
    // starts with this seed and fill rate.
    auto* settings = world.assets().Create<AdMediationSettings>(AdMediation::kSettingsName);
    settings->seed = seed;
    settings->fillRate = 0.5f;
    settings->initSeconds = 0;
    settings->loadSeconds = 0;
    auto& ads = AdMediation::Of(world);
    ads.Initialize("1", nullptr, nullptr);
    world.Step(kFrame);
    auto ad = ads.CreateInterstitial("unit");
    std::string out;
    for (int i = 0; i < 10; ++i) {
        ad->Load();
        // Even with a load time of 0, the answer is read only after a step.
        world.Step(kFrame);
        out += ad->state() == AdState::Loaded ? 'y' : 'n';
        // A loaded ad is replaced so that the next turn loads an empty one and makes a new draw;
        // one that found nothing is simply loaded again.
        if (ad->state() == AdState::Loaded) ad = ads.CreateInterstitial("unit");
    }
    return out;
}

TEST(AdMediation, FillDrawsRepeatWithTheSeed) {
    EXPECT_EQ(Fills(7), Fills(7));
    // Both letters must appear. A service that always or never filled would pass the comparison
    // above without drawing at all.
    EXPECT_NE(Fills(7).find('y'), std::string::npos);
    EXPECT_NE(Fills(7).find('n'), std::string::npos);
}

}  // namespace
}  // namespace sk
