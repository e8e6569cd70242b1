#pragma once
// What the analytics and attribution services share: settings read from content, a durable
// queue in the data folder and the sender that empties it, pumped once a frame.
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/json_fwd.h"
#include "engine/core/world.h"
#include "engine/services/event_queue.h"
#include "engine/services/event_sender.h"

namespace sk {

// A collector's address and sending rules; one asset per service, found by name.
class CollectorSettings : public Asset {
    SK_OBJECT(CollectorSettings, Asset)
public:
    std::string collectorUrl;  // empty: events stay queued
    int batchSize = 50;
    float retryBaseSeconds = 2;
    float retryMaxSeconds = 300;
    float timeoutSeconds = 10;

    SenderSettings sender() const;
};

class Outbox {
public:
    // Opens `queueFile` in the world's data folder (in memory without one) with the settings
    // of the CollectorSettings asset named `settingsName`, when there is one.
    Outbox(World& world, std::string service, const std::string& queueFile, const std::string& settingsName);

    // Stamps the event with the wall-clock time and stores it.
    void Record(Json event);
    // Sends only once the service has been started, as an SDK does.
    void Pump(double now, int waitMs = 0);
    void Reconfigure(const SenderSettings& settings);

    bool sending = false;
    EventQueue& queue() { return *queue_; }
    EventSender& sender() { return *sender_; }

private:
    World& world_;
    std::string service_;
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<EventSender> sender_;
};

// The queue files in the data folder.
constexpr const char* kAnalyticsQueueFile = "analytics-queue.sqlite3";
constexpr const char* kAttributionQueueFile = "attribution-queue.sqlite3";

}  // namespace sk
