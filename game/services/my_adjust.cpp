/*
 * Starts the attribution service and sends events to it by name. OnEnable fetches the Attribution
 * component, fills eventDictionary from the designers' list and then calls InitAdjust. TrackEvent
 * turns a name into its token through that dictionary, so the list has no effect until the
 * component has been enabled.
 */
#include "game/services/my_adjust.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/attribution_service.h"

namespace game {

SK_REFLECT(AdjustEvent) { SK_FIELDS(name, token); }
SK_REFLECT(MyAdjust) {
    SK_FIELDS(adjustEvents);
    SK_METHODS(InitAdjust);
    // The explicit signature picks the one-argument overload; the bare name TrackEvent would be
    // ambiguous.
    t.method<void(const std::string&)>("TrackEvent", &MyAdjust::TrackEvent);
}

void MyAdjust::OnEnable() {
    adjustInstance_ = GetComponent<sk::Attribution>();
    // A name listed twice keeps its last token. Enabling again overwrites entries but removes
    // none.
    for (const AdjustEvent& e : adjustEvents) eventDictionary[e.name] = e.token;
    InitAdjust();
}

void MyAdjust::InitAdjust() {
    if (!adjustInstance_) {
        sk::log::Error("MyAdjust: no Attribution settings on this object; the attribution service is not started");
        return;
    }
    sk::AttributionConfig config;
    config.appToken = adjustInstance_->appToken;
    config.environment = adjustInstance_->environment;
    config.logLevel = adjustInstance_->logLevel;
    sk::AttributionService::Of(world()).Start(config);
    sk::log::Info("adjust config is {}", config.ToString());
}

void MyAdjust::TrackEvent(const std::string& eventName) { TrackEvent(eventName, nullptr); }

void MyAdjust::TrackEvent(const std::string& eventName, const std::map<std::string, std::string>* customValues) {
    const auto it = eventDictionary.find(eventName);
    if (it == eventDictionary.end()) {
        sk::log::Warning("MyAdjust: no event token for \"{}\"; nothing is sent", eventName);
        return;
    }
    sk::AttributionEvent event(it->second);
    // Null customValues, as the one-argument overload passes, sends the event without callback
    // parameters.
    if (customValues)
        for (const auto& [k, v] : *customValues) event.AddCallbackParameter(k, v);
    sk::AttributionService::Of(world()).TrackEvent(event);
}

}  // namespace game
