#pragma once
// The social service: log-in, app events, app requests and shares. On this desktop there is no
// account service, so a log-in is answered as cancelled and requests that need an account fail;
// a share opens the share address in the system browser. Every answer arrives on a later frame,
// on the main thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/enum_names.h"
#include "engine/core/json_fwd.h"
#include "engine/core/json_fwd.h"
#include "engine/core/world.h"
#include "engine/services/wall_clock.h"

namespace sk {

class SocialSettings : public Asset {
    SK_OBJECT(SocialSettings, Asset)
public:
    std::string appId;
    // The address a link share opens; "{url}", "{title}" and "{description}" are replaced by the
    // shared values, percent-encoded. Empty: the shared address itself is opened.
    std::string shareAddress;
};

struct SocialAccessToken {
    std::string userId;
    std::string tokenString;
    WallTime expirationTime = 0;
};

struct SocialResult {
    bool cancelled = false;
    std::string error;   // empty when it worked
    std::string raw;     // the answer as text, for the log
};
struct SocialLoginResult : SocialResult {
    std::optional<SocialAccessToken> accessToken;  // set when a user is logged in
};
struct SocialShareResult : SocialResult {
    std::string postId;
};
struct SocialAppRequestResult : SocialResult {
    std::string requestId;
    std::vector<std::string> to;
};

enum class ShareDialogMode { Automatic, Native, Web, FeedWeb };

struct SocialAppEvent {
    std::string name;
    std::optional<float> value;
    std::string parameters;  // JSON object
};

class SocialService : public EngineSystem {
public:
    static constexpr const char* kSettingsName = "Social";
    static SocialService& Of(World& world);
    explicit SocialService(World& world) : world_(world) {}
    SystemOrder order() const override;

    void Init();
    bool IsInitialized() const { return initialized_; }
    bool IsLoggedIn() const { return token_.has_value(); }
    const std::optional<SocialAccessToken>& currentAccessToken() const { return token_; }

    void LogInWithReadPermissions(std::vector<std::string> permissions, std::function<void(const SocialLoginResult&)> done);
    void LogOut();
    void ActivateApp();
    void RefreshCurrentAccessToken(std::function<void(const SocialLoginResult&)> done);
    void LogAppEvent(const std::string& name, std::optional<float> value, const Json& parameters);
    void AppRequest(const std::string& message, const std::vector<std::string>& to, const std::vector<std::string>& filters,
                    const std::vector<std::string>& excludes, std::optional<int> maxRecipients, const std::string& data,
                    const std::string& title, std::function<void(const SocialAppRequestResult&)> done);
    void setShareDialogMode(ShareDialogMode mode) { shareMode_ = mode; }
    ShareDialogMode shareDialogMode() const { return shareMode_; }
    void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& photoUrl, std::function<void(const SocialShareResult&)> done);
    void FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                   const std::string& linkCaption, const std::string& linkDescription, const std::string& picture,
                   const std::string& mediaSource, std::function<void(const SocialShareResult&)> done);

    // What was asked of the service, for tests and the developer panel.
    const std::vector<SocialAppEvent>& appEvents() const { return appEvents_; }
    int activations() const { return activations_; }
    // The address a link share would open.
    std::string ShareAddressFor(const std::string& contentUrl, const std::string& title, const std::string& description) const;

    void BeginFrame() override;

private:
    void later(std::function<void()> answer) { pending_.push_back(std::move(answer)); }
    SocialShareResult share(const std::string& address);

    World& world_;
    bool initialized_ = false;
    std::optional<SocialAccessToken> token_;
    ShareDialogMode shareMode_ = ShareDialogMode::Automatic;
    std::vector<std::function<void()>> pending_;
    std::vector<SocialAppEvent> appEvents_;
    int activations_ = 0;
};

}  // namespace sk

SK_ENUM_NAMES(sk::ShareDialogMode, {sk::ShareDialogMode::Automatic, "Automatic"},
              {sk::ShareDialogMode::Native, "Native"}, {sk::ShareDialogMode::Web, "Web"},
              {sk::ShareDialogMode::FeedWeb, "FeedWeb"})
