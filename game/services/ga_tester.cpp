/*
 * Sends fixed sample values to the analytics service of the current world, one method per kind of
 * event, and keeps no state between calls.
 */
#include "game/services/ga_tester.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/analytics_service.h"

namespace game {

SK_REFLECT(GA_Tester) {
    SK_METHODS(AdEvent, BusinessEvent, DesignEvent, ErrorEvent, ProgressionEvent, ResourceEvent, printrewarded,
               InvokeGAEvents, CheckInput);
}

namespace {

// Looked up on each call and not cached, so an event goes to the world that is current at that
// moment.
sk::AnalyticsService& analytics() { return sk::AnalyticsService::Of(sk::World::Current()); }

}  // namespace

void GA_Tester::AdEvent() { analytics().AdEvent(sk::AdAction::Clicked, sk::AdType::Banner, "our ad sdk", "wherever"); }
void GA_Tester::BusinessEvent() { analytics().BusinessEvent("EUR", 43, "weapon", "sword003", "game shop"); }
void GA_Tester::DesignEvent() { analytics().DesignEvent("deseventname", 432); }
void GA_Tester::ErrorEvent() { analytics().ErrorEvent(sk::ErrorSeverity::Critical, "critical error string values"); }
// One call sends three events, Start, Complete and Fail in that order, under the same name.
void GA_Tester::ProgressionEvent() {
    for (auto status : {sk::ProgressionStatus::Start, sk::ProgressionStatus::Complete, sk::ProgressionStatus::Fail})
        analytics().ProgressionEvent(status, "progression start string");
}
void GA_Tester::ResourceEvent() { analytics().ResourceEvent(sk::ResourceFlow::Source, "coin", 43, "nmp", "item id"); }
// Writes a log line only; no event is sent.
void GA_Tester::printrewarded() { sk::log::Info("usr r fasdfsv ======="); }

}  // namespace game
