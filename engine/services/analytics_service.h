/*
 * Declares a per-world service that records typed analytics events into an outbox it owns. Callers
 * get it through Of and may record at once; Initialize lets the outbox send, and BeginFrame drives
 * it every frame. The enums give the fixed choices an event can carry, and the name lists at the
 * end pair each choice with its text.
 */
#pragma once
// The analytics service: progression, design, ad, business, error and resource events, each
// stored in the outbox and sent to the analytics collector once the service is initialised.
#include <optional>
#include <string>

#include "engine/core/enum_names.h"
#include "engine/services/outbox.h"

namespace sk {

// Events carry these enums as text, not as numbers, so a new enumerator here or below also needs
// its pair in the SK_ENUM_NAMES lists at the end.
enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class ResourceFlow { Source, Sink };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

class AnalyticsService : public EngineSystem {
public:
    // Passed to the outbox when it is constructed, as the name of its settings.
    static constexpr const char* kSettingsName = "AnalyticsCollector";

    // The world's service, made on first use.
    static AnalyticsService& Of(World& world);
    explicit AnalyticsService(World& world);

    // Safe to call more than once: only the first call has an effect.
    void Initialize();
    bool initialized() const { return initialized_; }

    // `rule`: whether the event waits for the player's consent (Outbox::consentGiven).
    void ProgressionEvent(ProgressionStatus status, const std::string& progression, SendRule rule = SendRule::Always);
    // Leave `value` empty for an event without a number; 0 counts as a value and is recorded.
    void DesignEvent(const std::string& eventId, std::optional<float> value = std::nullopt,
                     SendRule rule = SendRule::Always);
    void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement);
    void BusinessEvent(const std::string& currency, int amount, const std::string& itemType, const std::string& itemId,
                       const std::string& cartType);
    void ErrorEvent(ErrorSeverity severity, const std::string& message);
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId);

    // Gives direct access to the queue and its switches, among them the consent flag that `rule`
    // refers to.
    Outbox& outbox() { return outbox_; }
    SystemOrder order() const override;
    void BeginFrame() override;

private:
    // Held by reference, so the world must outlive the service; BeginFrame reads its clock.
    World& world_;
    Outbox outbox_;
    // Goes from false to true once and is not reset, so a service stays initialised for its
    // lifetime.
    bool initialized_ = false;
};

}  // namespace sk

// Placed outside the namespace, which is why each name is written with its sk:: prefix.
SK_ENUM_NAMES(sk::ProgressionStatus, {sk::ProgressionStatus::Start, "Start"},
              {sk::ProgressionStatus::Complete, "Complete"}, {sk::ProgressionStatus::Fail, "Fail"})
SK_ENUM_NAMES(sk::AdAction, {sk::AdAction::Clicked, "Clicked"}, {sk::AdAction::Show, "Show"},
              {sk::AdAction::FailedShow, "FailedShow"}, {sk::AdAction::RewardReceived, "RewardReceived"},
              {sk::AdAction::Request, "Request"}, {sk::AdAction::Loaded, "Loaded"})
SK_ENUM_NAMES(sk::AdType, {sk::AdType::Video, "Video"}, {sk::AdType::RewardedVideo, "RewardedVideo"},
              {sk::AdType::Playable, "Playable"}, {sk::AdType::Interstitial, "Interstitial"},
              {sk::AdType::OfferWall, "OfferWall"}, {sk::AdType::Banner, "Banner"})
SK_ENUM_NAMES(sk::ResourceFlow, {sk::ResourceFlow::Source, "Source"}, {sk::ResourceFlow::Sink, "Sink"})
SK_ENUM_NAMES(sk::ErrorSeverity, {sk::ErrorSeverity::Debug, "Debug"}, {sk::ErrorSeverity::Info, "Info"},
              {sk::ErrorSeverity::Warning, "Warning"}, {sk::ErrorSeverity::Error, "Error"},
              {sk::ErrorSeverity::Critical, "Critical"})
