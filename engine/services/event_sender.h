#pragma once
// Sends a queue's events to a collector in batches, as one JSON document per request over
// HTTPS, without blocking the frame: each Pump moves the transfer on. An event is removed only
// when the collector's answer lists its uid as accepted; a refused connection, a timeout or an
// error status leaves the batch queued and waits longer before each next try.
//
// The request:  {"service": name, "events": [{"uid": ..., <event fields>}, ...]}
// The answer:   {"accepted": [uid, ...]} with a 2xx status.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/event_queue.h"

namespace sk {

struct SenderSettings {
    std::string collectorUrl;  // empty: nothing is sent
    int batchSize = 50;
    double retryBaseSeconds = 2;
    double retryMaxSeconds = 300;
    double timeoutSeconds = 10;
};

// https:// addresses, and http:// to this machine only (a test collector); anything else would
// send the player's events in the clear or somewhere unexpected.
bool IsAllowedCollectorUrl(const std::string& url, std::string* why);

class EventSender {
public:
    EventSender(std::string service, EventQueue& queue, SenderSettings settings);
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Starts a batch when one is due at `now` (seconds on any steady clock) and moves a running
    // transfer on, waiting at most `waitMs` for the network.
    void Pump(double now, int waitMs = 0);

    // While consent is not given, events gated on it are not sent: none is put in a new batch,
    // and a batch under way that carries one is called off.
    void SetConsentGiven(bool given);
    bool consentGiven() const { return consentGiven_; }

    bool busy() const { return transfer_ != nullptr; }
    int failures() const { return failures_; }
    double nextAttemptAt() const { return nextAttempt_; }
    size_t sentEvents() const { return sent_; }
    const SenderSettings& settings() const { return settings_; }

private:
    struct Transfer;  // the request on its way and the uids it carries
    void start(double now);
    void finish(double now);
    void abandon();
    // Counts a failed batch and waits longer before the next try.
    void retryLater(double now, size_t events, const std::string& problem);

    std::string service_;
    EventQueue& queue_;
    SenderSettings settings_;
    bool urlAllowed_ = false;
    std::unique_ptr<Transfer> transfer_;
    bool consentGiven_ = false;
    int failures_ = 0;
    double nextAttempt_ = 0;
    size_t sent_ = 0;
};

}  // namespace sk
