/*
 * Puts events into a queue and lets a sender empty it. Record stamps and stores; Pump settles
 * consent before the sender may run, so a refusal purges gated events ahead of any sending. The
 * sender is built on the queue, so the constructor settles the queue first, on disk or in memory.
 */
#include "engine/services/outbox.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/service_folder.h"
#include "engine/services/wall_clock.h"

namespace sk {

SK_REFLECT(CollectorSettings) {
    SK_FIELDS(collectorUrl, batchSize, retryBaseSeconds, retryMaxSeconds, timeoutSeconds);
}

SenderSettings CollectorSettings::sender() const {
    return {collectorUrl, batchSize, retryBaseSeconds, retryMaxSeconds, timeoutSeconds};
}

Outbox::Outbox(World& world, std::string service, const std::string& queueFile, const std::string& settingsName)
    : world_(world), service_(std::move(service)) {
    if (auto folder = ServiceDataFolder(world)) {
        std::string error;
        queue_ = EventQueue::Open(*folder / queueFile, &error);
        if (!queue_) log::Error("{}: {}; events are kept in memory for this run", service_, error);
    }
    if (!queue_) queue_ = EventQueue::OpenInMemory();
    const auto* settings = world.assets().Find<CollectorSettings>(settingsName);
    sender_ = std::make_unique<EventSender>(service_, *queue_, settings ? settings->sender() : SenderSettings{});
}

void Outbox::Record(Json event, SendRule rule) {
    event["at"] = FormatWallTime(WallClock::Of(world_).Now());
    // A push that reports failure leaves the flag alone, since it added nothing to purge.
    if (queue_->Push(event.dump(), rule) && rule == SendRule::WhileConsented) mayHoldGated_ = true;
}

void Outbox::applyConsent() {
    if (!consentGiven) return;  // not known yet: gated events wait, untouched
    const bool given = consentGiven();
    sender_->SetConsentGiven(given);
    // One purge per refusal: the flag drops here and only a newly stored gated event raises it
    // again.
    if (given || !mayHoldGated_) return;
    mayHoldGated_ = false;
    if (const size_t deleted = queue_->RemoveGated())
        log::Info("{}: no consent; {} queued progress reports deleted unsent", service_, deleted);
}

void Outbox::Pump(double now, int waitMs) {
    applyConsent();
    if (sending) sender_->Pump(now, waitMs);
}

void Outbox::Reconfigure(const SenderSettings& settings) {
    // The old sender is gone before the new one exists, so two never share the queue.
    sender_.reset();
    sender_ = std::make_unique<EventSender>(service_, *queue_, settings);
    applyConsent();
}

}  // namespace sk
