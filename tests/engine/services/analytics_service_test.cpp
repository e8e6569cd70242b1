// The analytics and attribution services end to end: events recorded in the data folder's
// queue, sent from the frame loop once the service has started, to the collector named in
// content settings.
#include "engine/services/analytics_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/services/attribution_service.h"
#include "engine/services/wall_clock.h"
#include "tests/engine/services/collector.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// Fixture that wires a service to a real HTTP collector: temporary preferences, a world that uses
// them, and a clock moved by hand, so that recorded times are exact.
class Services : public ::testing::Test {
public:
    Services() {
        prefs = Preferences::Open(dir / kPreferencesFile, nullptr);
        world.setPreferences(prefs.get());
        // A manual clock stands still while frames run, which is why the first test can expect the
        // exact stamp 2026-01-01 00:00:00 on an event.
        WallClock::Install(world, WallClock::Source::Manual);
    }
    void Collect(const char* settingsName) {
        auto* settings = world.assets().Create<CollectorSettings>(settingsName);
        settings->collectorUrl = collector.url();
        // Two per batch makes the split visible: the three analytics events below must leave as
        // one batch of two and one of one.
        settings->batchSize = 2;
    }
    // Frames until the queue is empty, waiting for the loopback collector between them.
    void RunUntilSent(Outbox& outbox) {
        // Real time, since the answer comes from another thread. On running out the loop just
        // ends, so the caller must check the queue or the batches itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (outbox.queue().Count() > 0 && std::chrono::steady_clock::now() < deadline) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Destruction runs upwards from the last member: the collector stops, the world goes before
    // the preferences it was given a pointer to, and the folder is removed last.
    testing::TempDir dir;
    std::unique_ptr<Preferences> prefs;
    World world;
    testing::LoopbackCollector collector;
};

TEST_F(Services, AnalyticsEventsWaitForTheStartAndThenReachTheCollector) {
    Collect(AnalyticsService::kSettingsName);
    auto& analytics = AnalyticsService::Of(world);
    analytics.ProgressionEvent(ProgressionStatus::Start, "3");
    analytics.DesignEvent("ArenaFinished:3");
    analytics.AdEvent(AdAction::Show, AdType::Interstitial, "", "");
    // Without Initialize() these frames must leave the events in the queue file.
    world.RunFrames(5);
    EXPECT_TRUE(collector.batches().empty()) << "nothing is sent before the start";
    EXPECT_TRUE(std::filesystem::exists(dir / kAnalyticsQueueFile));

    analytics.Initialize();
    RunUntilSent(analytics.outbox());
    EXPECT_EQ(analytics.outbox().queue().Count(), 0u);
    const auto batches = collector.batches();
    ASSERT_EQ(batches.size(), 2u) << "batches of two";
    EXPECT_EQ(batches[0].service, "analytics");
    EXPECT_EQ(batches[0].events[0]["status"], "Start");
    EXPECT_EQ(batches[0].events[0]["progression"], "3");
    EXPECT_EQ(batches[0].events[0]["at"], "2026-01-01 00:00:00");
    EXPECT_EQ(batches[0].events[1]["eventId"], "ArenaFinished:3");
    EXPECT_EQ(batches[1].events[0]["adType"], "Interstitial");
}

// Events gated on consent wait until the game says how to know it, go out while it is given,
// and once it is withdrawn the ones still queued are deleted unsent; events sent whatever the
// consent keep going out all along.
TEST_F(Services, WithdrawnConsentDeletesTheGatedEventsStillQueuedAndSendsTheRest) {
    Collect(AnalyticsService::kSettingsName);
    auto& analytics = AnalyticsService::Of(world);
    Outbox& outbox = analytics.outbox();
    analytics.Initialize();
    const auto gatedSent = [&] {
        size_t n = 0;
        for (const auto& b : collector.batches())
            for (const Json& e : b.events) n += e.value("category", "") == "progression";
        return n;
    };

    analytics.ProgressionEvent(ProgressionStatus::Start, "1", SendRule::WhileConsented);
    analytics.DesignEvent("Player:Chose:Personalised");
    RunUntilSent(outbox);
    EXPECT_EQ(gatedSent(), 0u) << "consent not known yet: the report waits";
    EXPECT_EQ(outbox.queue().Count(), 1u);

    bool consented = true;
    outbox.consentGiven = [&] { return consented; };
    RunUntilSent(outbox);
    EXPECT_EQ(gatedSent(), 1u);

    // Queued while consented (the collector refuses for now), then consent goes.
    collector.answer = testing::LoopbackCollector::Answer::Refuse;
    analytics.ProgressionEvent(ProgressionStatus::Fail, "1", SendRule::WhileConsented);
    analytics.ProgressionEvent(ProgressionStatus::Complete, "1", SendRule::WhileConsented);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (gatedSent() < 3 && std::chrono::steady_clock::now() < deadline) {
        world.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(gatedSent(), 3u) << "offered once and refused";
    collector.answer = testing::LoopbackCollector::Answer::AcceptAll;
    const size_t triedBefore = gatedSent();
    LogCapture log;
    consented = false;
    analytics.DesignEvent("Player:Chose:NonPersonalised");
    outbox.Reconfigure({collector.url(), 2, 0, 0, 5});  // no back-off: the next frame may send
    RunUntilSent(outbox);
    EXPECT_EQ(outbox.queue().Count(), 0u);
    EXPECT_EQ(gatedSent(), triedBefore) << "no gated event goes out once consent is withdrawn";
    EXPECT_TRUE(log.Contains("2 queued progress reports deleted unsent"));
    EXPECT_EQ(collector.batches().back().events.back()["eventId"], "Player:Chose:NonPersonalised");

    // Recorded while consent is off (the game does not, but nothing else stops it): deleted too.
    analytics.ProgressionEvent(ProgressionStatus::Start, "2", SendRule::WhileConsented);
    world.RunFrames(2);
    EXPECT_EQ(outbox.queue().Count(), 0u);
    EXPECT_EQ(gatedSent(), triedBefore);
}

TEST_F(Services, AttributionEventsCarryTheAppTokenOnceStarted) {
    Collect(AttributionService::kSettingsName);
    auto& attribution = AttributionService::Of(world);
    attribution.Start({"", AttributionEnvironment::Sandbox, AttributionLogLevel::Info});
    EXPECT_FALSE(attribution.started()) << "no app token, no start";
    // The refused start above must not block a later one with a token.
    attribution.Start({"apptoken1234", AttributionEnvironment::Production, AttributionLogLevel::Warn});
    AttributionEvent event("abc123");
    event.AddCallbackParameter("level", "4");
    attribution.TrackEvent(event);
    RunUntilSent(attribution.outbox());
    const auto batches = collector.batches();
    // One event is less than the batch size of two, yet it goes out: a batch does not wait to be
    // full.
    ASSERT_EQ(batches.size(), 1u);
    const auto& e = batches[0].events[0];
    EXPECT_EQ(e["eventToken"], "abc123");
    EXPECT_EQ(e["appToken"], "apptoken1234");
    EXPECT_EQ(e["environment"], "Production");
    EXPECT_EQ(e["callbackParameters"]["level"], "4");
    EXPECT_EQ(attribution.config().ToString(), "[app token apptoken1234, environment Production, log level Warn]");
}

}  // namespace
}  // namespace sk
