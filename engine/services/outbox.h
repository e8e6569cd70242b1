#pragma once
// What the analytics and attribution services share: settings read from content, a durable
// queue in the data folder and the sender that empties it, pumped once a frame.
#include <functional>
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
    void Record(Json event, SendRule rule = SendRule::Always);
    // Sends only once the service has been started, as an SDK does. Applies the consent first.
    void Pump(double now, int waitMs = 0);
    void Reconfigure(const SenderSettings& settings);

    bool sending = false;
    // The player's consent to the gated events, asked before every send. Until the game says how
    // to know it, gated events wait. Once it answers no, the ones queued are deleted unsent
    // (consent withdrawn is not consent postponed) and a batch carrying one is called off.
    std::function<bool()> consentGiven;
    EventQueue& queue() { return *queue_; }
    EventSender& sender() { return *sender_; }

private:
    void applyConsent();

    World& world_;
    std::string service_;
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<EventSender> sender_;
    // Gated events may be in the queue (recorded since the last purge, or left by an earlier run).
    bool mayHoldGated_ = true;
};

// The queue files in the data folder.
constexpr const char* kAnalyticsQueueFile = "analytics-queue.sqlite3";
constexpr const char* kAttributionQueueFile = "attribution-queue.sqlite3";

}  // namespace sk
