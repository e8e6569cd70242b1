#pragma once
// The attribution service: install and event attribution by event token. Its app settings sit
// on an `Attribution` component in the scene; events go through the outbox to the attribution
// collector once the service has started.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/services/outbox.h"

namespace sk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;

    std::string ToString() const;
};

struct AttributionEvent {
    explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;
};

// The service's settings in a scene, as designers fill them in.
class Attribution : public Component {
    SK_OBJECT(Attribution, Component)
public:
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
};

class AttributionService : public EngineSystem {
public:
    static constexpr const char* kSettingsName = "AttributionCollector";

    static AttributionService& Of(World& world);
    explicit AttributionService(World& world);

    // Starting again with another configuration replaces it.
    void Start(const AttributionConfig& config);
    bool started() const { return started_; }
    const AttributionConfig& config() const { return config_; }

    // Events tracked before the start wait in the queue and carry the app token they are sent with.
    void TrackEvent(const AttributionEvent& event, SendRule rule = SendRule::Always);

    Outbox& outbox() { return outbox_; }
    SystemOrder order() const override;
    void BeginFrame() override;

private:
    World& world_;
    Outbox outbox_;
    AttributionConfig config_;
    bool started_ = false;
};

}  // namespace sk

SK_ENUM_NAMES(sk::AttributionEnvironment, {sk::AttributionEnvironment::Sandbox, "Sandbox"},
              {sk::AttributionEnvironment::Production, "Production"})
SK_ENUM_NAMES(sk::AttributionLogLevel, {sk::AttributionLogLevel::Verbose, "Verbose"},
              {sk::AttributionLogLevel::Debug, "Debug"}, {sk::AttributionLogLevel::Info, "Info"},
              {sk::AttributionLogLevel::Warn, "Warn"}, {sk::AttributionLogLevel::Error, "Error"},
              {sk::AttributionLogLevel::Assert, "Assert"}, {sk::AttributionLogLevel::Suppress, "Suppress"})
