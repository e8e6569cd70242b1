/*
 * Keeps no state per object: the one stored value is the static success action, which ShareLink
 * and ShareFeed fill and ShareCallback reads. The event names serve as the first argument of
 * LogEvent and the parameter names as keys of its JSON. Results of log-in, refresh and requests
 * are logged and not returned, so a caller cannot wait on them.
 */
#pragma once
// The game's social calls: log-in, app events, invitations and shares, with the standard
// app-event and parameter names. The operations are static; the component only starts the
// service when it starts.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/json_fwd.h"

namespace sk {
// Declared only, as references are all this header takes; code that reads a result must include
// the full definition.
struct SocialLoginResult;
struct SocialShareResult;
}  // namespace sk

namespace game {

class BKFacebook : public sk::Component {
    SK_OBJECT(BKFacebook, sk::Component)
public:
    // Events are told apart by these exact strings, so a changed spelling would be recorded as a
    // different event.
    static constexpr const char* event_activatedApp = "fb_mobile_activate_app";
    static constexpr const char* event_achievedLevel = "fb_mobile_level_achieved";
    static constexpr const char* event_completedRegistration = "fb_mobile_complete_registration";
    static constexpr const char* event_completedTutorial = "fb_mobile_tutorial_completion";
    static constexpr const char* event_unlockedAchievement = "fb_mobile_achievement_unlocked";
    static constexpr const char* parameter_contentID = "fb_content_id";
    static constexpr const char* parameter_contentType = "fb_content_type";
    static constexpr const char* parameter_currency = "fb_currency";
    static constexpr const char* parameter_description = "fb_description";
    static constexpr const char* parameter_level = "fb_level";
    static constexpr const char* parameter_maxRatingValue = "fb_max_rating_value";
    static constexpr const char* parameter_numItems = "fb_num_items";
    static constexpr const char* parameter_paymentInfo = "fb_payment_info_available";
    static constexpr const char* parameter_registrationMethod = "fb_registration_method";
    static constexpr const char* parameter_searchString = "fb_search_string";
    static constexpr const char* parameter_success = "fb_success";

    // Kept until the next share replaces it.
    static std::function<void()> shareSuccessAction;

    // Leaves an already initialised service alone, so it may be called again.
    static void InitFacebook();
    static void LogIN();
    static void LogOUT();
    static void ActivateApp();
    static void RefreshAccessToken();
    // The four overloads differ in what they send: a value, parameters, both or neither; missing
    // parameters go out as an empty object.
    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, float eventValue);
    static void LogEvent(const std::string& eventName, const sk::Json& eventParameters);
    static void LogEvent(const std::string& eventName, float eventValue, const sk::Json& eventParameters);
    static void AppRequest(const std::string& message, const std::vector<std::string>& to,
                           const std::vector<std::string>& filters, const std::vector<std::string>& excludes,
                           std::optional<int> maxRecipients, const std::string& data, const std::string& title);
    // onShareSuccess may be empty; it runs only after a share that was neither cancelled nor
    // failed.
    static void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                          const std::string& contentDescription, const std::string& photoURL,
                          std::function<void()> onShareSuccess);
    static void ShareFeed(const std::string& linkUri, const std::string& linkName, const std::string& linkCaption,
                          const std::string& linkDescription, const std::string& pictureUri,
                          std::function<void()> onShareSuccess);
    // Static so that it can be handed to the service as a plain function; both kinds of share end
    // here.
    static void ShareCallback(const sk::SocialShareResult& result);
    static void LogIn_Callback(const sk::SocialLoginResult& result);
    static void ChangeConsent() {}

    void Start() override { InitFacebook(); }
};

}  // namespace game
