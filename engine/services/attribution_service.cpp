/*
 * Queues attribution events as JSON in an outbox that is pumped every frame. Tracking works before
 * Start, but sending begins only after a Start with a non-empty app token.
 */
#include "engine/services/attribution_service.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/services/enum_text.h"
#include "engine/core/type_builder.h"

namespace sk {

SK_REFLECT(Attribution) {
    SK_FIELDS(appToken, environment, logLevel);
}

std::string AttributionConfig::ToString() const {
    return "[app token " + appToken + ", environment " + EnumText(environment) + ", log level " + EnumText(logLevel) + "]";
}

AttributionService& AttributionService::Of(World& world) {
    if (auto* s = world.GetSystem<AttributionService>()) return *s;
    return *world.AddSystem(std::make_unique<AttributionService>(world));
}

AttributionService::AttributionService(World& world)
    : world_(world), outbox_(world, "attribution", kAttributionQueueFile, kSettingsName) {}

void AttributionService::Start(const AttributionConfig& config) {
    config_ = config;
    // The config is kept even so, but neither started_ nor sending is switched on; a later Start
    // with a token can still do it.
    if (config.appToken.empty()) {
        log::Warning("attribution: no app token; events stay queued");
        return;
    }
    started_ = true;
    outbox_.sending = true;
}

void AttributionService::TrackEvent(const AttributionEvent& event, SendRule rule) {
    // Starts as an empty object, so an event without parameters carries {} rather than null.
    Json params = Json::object();
    for (const auto& [k, v] : event.callbackParameters) params[k] = v;
    Json e{{"category", "event"}, {"eventToken", event.token}, {"callbackParameters", std::move(params)}};
    // Token and environment are written at tracking time, from the config of the latest Start.
    if (started_) {
        e["appToken"] = config_.appToken;
        e["environment"] = EnumText(config_.environment);
    }
    outbox_.Record(std::move(e), rule);
}

void AttributionService::BeginFrame() { outbox_.Pump(world_.clock().realtimeSinceStartup); }

SystemOrder AttributionService::order() const { return kServicesOrder; }

}  // namespace sk
