/*
 * Answers log-in, refresh, app request and share calls without an account service behind them.
 * Each such call queues a closure through later(), and BeginFrame runs the queue, so done does not
 * run inside the call that asked. Shares differ in that the browser is opened at once and only the
 * result waits. App events and activations are just recorded in memory, and the token is read when
 * an answer runs, not when it was asked for.
 */
#include "engine/services/social_service.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/services/browser.h"
#include "engine/services/enum_text.h"

namespace sk {

SK_REFLECT(SocialSettings) { SK_FIELDS(appId, shareAddress); }

namespace {

// Works byte by byte: the unreserved characters of a URL pass through and the rest become '%' and
// two hex digits, so a space (0x20) gives "%20" and a two-byte UTF-8 letter gives two such groups.
std::string percentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since isalnum is undefined for negative values and c >> 4 must stay in 0..15 to
    // index hex.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, as an empty string is found at every position.
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}

constexpr const char* kNoAccount = "no account service on this device";

}  // namespace

SocialService& SocialService::Of(World& world) {
    if (auto* s = world.GetSystem<SocialService>()) return *s;
    return *world.AddSystem(std::make_unique<SocialService>(world));
}

SystemOrder SocialService::order() const { return kServicesOrder; }

void SocialService::Init() { initialized_ = true; }

void SocialService::BeginFrame() {
    // Answers given now may ask for more; those wait for the next frame.
    auto due = std::move(pending_);
    // A moved-from vector is valid but has no promised content; clearing makes it surely empty
    // before the answers queue new ones.
    pending_.clear();
    for (auto& answer : due) answer();
}

void SocialService::LogInWithReadPermissions(std::vector<std::string> permissions,
                                             std::function<void(const SocialLoginResult&)> done) {
    later([done = std::move(done)] {
        SocialLoginResult r;
        r.cancelled = true;
        r.raw = Json{{"cancelled", true}, {"error", kNoAccount}}.dump();
        if (done) done(r);
    });
}

void SocialService::LogOut() { token_.reset(); }

void SocialService::ActivateApp() { ++activations_; }

void SocialService::RefreshCurrentAccessToken(std::function<void(const SocialLoginResult&)> done) {
    later([this, done = std::move(done)] {
        SocialLoginResult r;
        r.accessToken = token_;
        if (!token_) r.error = "no user is logged in";
        if (done) done(r);
    });
}

void SocialService::LogAppEvent(const std::string& name, std::optional<float> value, const Json& parameters) {
    appEvents_.push_back({name, value, parameters.is_object() ? parameters.dump() : "{}"});
}

void SocialService::AppRequest(const std::string& message, const std::vector<std::string>& to,
                               const std::vector<std::string>& filters, const std::vector<std::string>& excludes,
                               std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                               std::function<void(const SocialAppRequestResult&)> done) {
    later([this, done = std::move(done)] {
        SocialAppRequestResult r;
        // Both branches are errors; the log-in state only picks the reason.
        r.error = IsLoggedIn() ? kNoAccount : "no user is logged in";
        r.raw = Json{{"error", r.error}}.dump();
        if (done) done(r);
    });
}

std::string SocialService::ShareAddressFor(const std::string& contentUrl, const std::string& title,
                                           const std::string& description) const {
    const auto* settings = world_.assets().Find<SocialSettings>(kSettingsName);
    // contentUrl goes out as given here, not percent-encoded, because it is the whole address and
    // not a part of one.
    if (!settings || settings->shareAddress.empty()) return contentUrl;
    std::string address = settings->shareAddress;
    // The later passes also search the text inserted here, but percentEncode turns braces into %7B
    // and %7D, so a title that itself contains "{description}" is not taken for a placeholder.
    replaceAll(address, "{url}", percentEncode(contentUrl));
    replaceAll(address, "{title}", percentEncode(title));
    replaceAll(address, "{description}", percentEncode(description));
    return address;
}

SocialShareResult SocialService::share(const std::string& address) {
    SocialShareResult r;
    if (!Browser::Of(world_).OpenURL(address)) r.error = "the share address could not be opened: " + address;
    r.raw = Json{{"opened", r.error.empty()}, {"address", address}}.dump();
    return r;
}

void SocialService::ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                              const std::string& photoUrl, std::function<void(const SocialShareResult&)> done) {
    SocialShareResult r = share(ShareAddressFor(contentUrl, title, description));
    later([r, done = std::move(done)] {
        if (done) done(r);
    });
}

void SocialService::FeedShare(const std::string& toId, const std::string& link, const std::string& linkName,
                              const std::string& linkCaption, const std::string& linkDescription,
                              const std::string& picture, const std::string& mediaSource,
                              std::function<void(const SocialShareResult&)> done) {
    SocialShareResult r = share(ShareAddressFor(link, linkName, linkDescription));
    later([r, done = std::move(done)] {
        if (done) done(r);
    });
}

}  // namespace sk
