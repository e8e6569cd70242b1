/*
 * Wraps the engine's social service in static calls, so they can be made without holding a
 * component. Log-in, token refresh, app requests and shares hand the service a callback, which
 * writes the outcome to the log. Only a share gives something back to the game: its success action
 * is stored in a static slot before the service is called, and ShareCallback runs it.
 */
#include "game/services/bk_facebook.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/social_service.h"

namespace game {

SK_REFLECT(BKFacebook) {}

std::function<void()> BKFacebook::shareSuccessAction;

namespace {

// Fetched through the current world on each call, because static methods have no component whose
// world they could ask.
sk::SocialService& social() { return sk::SocialService::Of(sk::World::Current()); }

}  // namespace

void BKFacebook::InitFacebook() {
    sk::log::Info("initialising facebook");
    // The check lets several components start without initialising the service twice.
    if (!social().IsInitialized()) social().Init();
}

void BKFacebook::LogIN() { social().LogInWithReadPermissions({"public_profile", "email"}, LogIn_Callback); }

void BKFacebook::LogIn_Callback(const sk::SocialLoginResult& result) {
    // A token in the result is what counts as logged in.
    if (result.accessToken) sk::log::Info(result.accessToken->userId + " have LOGGED IN!");
    else sk::log::Info("user cancelled login");
}

void BKFacebook::LogOUT() { social().LogOut(); }

void BKFacebook::ActivateApp() { social().ActivateApp(); }

void BKFacebook::RefreshAccessToken() {
    social().RefreshCurrentAccessToken([](const sk::SocialLoginResult& result) {
        if (result.accessToken) sk::log::Info(sk::FormatWallTime(result.accessToken->expirationTime));
    });
}

// Without a value, nullopt is passed rather than 0, so a missing value stays distinct from a real
// zero.
void BKFacebook::LogEvent(const std::string& eventName) { social().LogAppEvent(eventName, std::nullopt, sk::Json::object()); }
void BKFacebook::LogEvent(const std::string& eventName, float eventValue) {
    social().LogAppEvent(eventName, eventValue, sk::Json::object());
}
void BKFacebook::LogEvent(const std::string& eventName, const sk::Json& eventParameters) {
    social().LogAppEvent(eventName, std::nullopt, eventParameters);
}
void BKFacebook::LogEvent(const std::string& eventName, float eventValue, const sk::Json& eventParameters) {
    social().LogAppEvent(eventName, eventValue, eventParameters);
}

void BKFacebook::AppRequest(const std::string& message, const std::vector<std::string>& to,
                            const std::vector<std::string>& filters, const std::vector<std::string>& excludes,
                            std::optional<int> maxRecipients, const std::string& data, const std::string& title) {
    social().AppRequest(message, to, filters, excludes, maxRecipients, data, title,
                        [](const sk::SocialAppRequestResult& result) { sk::log::Info(result.raw); });
}

void BKFacebook::ShareLink(const std::string& contentURL, const std::string& contentTitle,
                           const std::string& contentDescription, const std::string& photoURL,
                           std::function<void()> onShareSuccess) {
    // Stored before the call, since ShareCallback reads it and must find this share's action, not
    // the previous one.
    shareSuccessAction = std::move(onShareSuccess);
    social().setShareDialogMode(sk::ShareDialogMode::Automatic);
    social().ShareLink(contentURL, contentTitle, contentDescription, photoURL, ShareCallback);
}

void BKFacebook::ShareFeed(const std::string& linkUri, const std::string& linkName, const std::string& linkCaption,
                           const std::string& linkDescription, const std::string& pictureUri,
                           std::function<void()> onShareSuccess) {
    shareSuccessAction = std::move(onShareSuccess);
    social().FeedShare("", linkUri, linkName, linkCaption, linkDescription, pictureUri, "", ShareCallback);
}

void BKFacebook::ShareCallback(const sk::SocialShareResult& result) {
    // Either a cancel or an error text ends the share here, so the success action does not run.
    if (result.cancelled || !result.error.empty()) {
        sk::log::Info("ShareLink Error: " + (result.cancelled ? std::string("cancelled") : result.error));
        return;
    }
    // A missing post id does not count as a failure; it only skips this log line.
    if (!result.postId.empty()) sk::log::Info(result.postId);
    if (shareSuccessAction) shareSuccessAction();
    sk::log::Info("ShareLink success!");
}

}  // namespace game
