/*
 * Turns each kind of analytics event into a JSON object with a "category" field and hands it to
 * the outbox, which stores and sends it. Events may be recorded before Initialize, which only
 * switches sending on. BeginFrame then pumps the outbox once per frame with the real-time clock.
 */
#include "engine/services/analytics_service.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/services/enum_text.h"

namespace sk {

// Adds the service to the world on the first call; later calls find that same one.
AnalyticsService& AnalyticsService::Of(World& world) {
    if (auto* s = world.GetSystem<AnalyticsService>()) return *s;
    return *world.AddSystem(std::make_unique<AnalyticsService>(world));
}

AnalyticsService::AnalyticsService(World& world)
    : world_(world), outbox_(world, "analytics", kAnalyticsQueueFile, kSettingsName) {}

void AnalyticsService::Initialize() {
    // A repeated call changes nothing and logs nothing.
    if (initialized_) return;
    initialized_ = true;
    outbox_.sending = true;
    log::Info("analytics: initialised, {} events waiting", outbox_.queue().Count());
}

void AnalyticsService::BeginFrame() { outbox_.Pump(world_.clock().realtimeSinceStartup); }

void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression, SendRule rule) {
    outbox_.Record({{"category", "progression"}, {"status", EnumText(status)}, {"progression", progression}}, rule);
}

void AnalyticsService::DesignEvent(const std::string& eventId, std::optional<float> value, SendRule rule) {
    Json e{{"category", "design"}, {"eventId", eventId}};
    // The key is left out when no value was given, so a missing value stays distinct from a value
    // of 0, which is written.
    if (value) e["value"] = *value;
    outbox_.Record(std::move(e), rule);
}

void AnalyticsService::AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) {
    // No rule is passed here, nor for business, error and resource events, so Record's own default
    // applies to them.
    outbox_.Record({{"category", "ad"},
                    {"action", EnumText(action)},
                    {"adType", EnumText(type)},
                    {"network", network},
                    {"placement", placement}});
}

void AnalyticsService::BusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId, const std::string& cartType) {
    outbox_.Record({{"category", "business"},
                    {"currency", currency},
                    {"amount", amount},
                    {"itemType", itemType},
                    {"itemId", itemId},
                    {"cartType", cartType}});
}

void AnalyticsService::ErrorEvent(ErrorSeverity severity, const std::string& message) {
    outbox_.Record({{"category", "error"}, {"severity", EnumText(severity)}, {"message", message}});
}

void AnalyticsService::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    // The direction travels in "flow"; the amount is passed on as given, with no sign change or
    // check.
    outbox_.Record({{"category", "resource"},
                    {"flow", EnumText(flow)},
                    {"currency", currency},
                    {"amount", amount},
                    {"itemType", itemType},
                    {"itemId", itemId}});
}

// Shares its place in the frame with the attribution service, which returns the same constant.
SystemOrder AnalyticsService::order() const { return kServicesOrder; }

}  // namespace sk
