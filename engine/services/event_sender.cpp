#include "engine/services/event_sender.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace sk {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    // A collector's answer is a short list of uids; a flood is cut off rather than kept.
    constexpr size_t kMaxAnswer = 4 * 1024 * 1024;
    if (out->size() + size * count > kMaxAnswer) return 0;
    out->append(data, size * count);
    return size * count;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

namespace {

// This machine, by a name nothing outside can answer for: "localhost" or a loopback address
// written as one (127.0.0.0/8, ::1). A host name that merely looks like one ("127.attacker.example")
// is resolved by DNS and could be anywhere.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    std::string literal = host;
    if (literal.size() >= 2 && literal.front() == '[' && literal.back() == ']') {
        literal = literal.substr(1, literal.size() - 2);
        in6_addr v6{};
        return inet_pton(AF_INET6, literal.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    return inet_pton(AF_INET, literal.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

bool IsAllowedCollectorUrl(const std::string& url, std::string* why) {
    CURLU* u = curl_url();
    const bool parsed = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    if (parsed) {
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
    }
    const std::string s = scheme ? lower(scheme) : "", h = host ? lower(host) : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (!parsed || h.empty()) {
        if (why) *why = "\"" + url + "\" is not an address";
        return false;
    }
    if (s == "https") return true;
    if (s == "http" && IsLoopbackHost(h)) return true;
    if (why) *why = "\"" + url + "\" is not https (plain http is only for this machine: localhost, 127.x.x.x or [::1])";
    return false;
}

struct EventSender::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body, answer;
    std::vector<std::string> uids;
    bool carriesGated = false;
    char error[CURL_ERROR_SIZE] = {};
    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
};

EventSender::EventSender(std::string service, EventQueue& queue, SenderSettings settings)
    : service_(std::move(service)), queue_(queue), settings_(std::move(settings)) {
    settings_.batchSize = std::max(1, settings_.batchSize);
    if (settings_.collectorUrl.empty()) return;
    std::string why;
    urlAllowed_ = IsAllowedCollectorUrl(settings_.collectorUrl, &why);
    if (!urlAllowed_) log::Warning("{}: events stay queued: collector {}", service_, why);
    globalInit();
    multi_ = curl_multi_init();
}

EventSender::~EventSender() {
    abandon();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void EventSender::abandon() {
    if (transfer_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer_->easy);
    transfer_.reset();
}

void EventSender::SetConsentGiven(bool given) {
    consentGiven_ = given;
    if (!given && transfer_ && transfer_->carriesGated) {
        log::Info("{}: consent withdrawn; the batch under way is called off", service_);
        abandon();
    }
}

void EventSender::Pump(double now, int waitMs) {
    if (!urlAllowed_ || !multi_) return;
    if (!transfer_ && now >= nextAttempt_) start(now);
    if (!transfer_) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    if (running && waitMs > 0) {
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(multi, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && transfer_ && msg->easy_handle == transfer_->easy) {
            const CURLcode result = msg->data.result;
            transfer_->error[CURL_ERROR_SIZE - 1] = 0;
            if (result != CURLE_OK && !transfer_->error[0])
                std::snprintf(transfer_->error, CURL_ERROR_SIZE, "%s", curl_easy_strerror(result));
            finish(now);
            return;
        }
}

void EventSender::start(double now) {
    const auto batch = queue_.Peek(static_cast<size_t>(settings_.batchSize), consentGiven_);
    if (batch.empty()) return;
    auto t = std::make_unique<Transfer>();
    Json events = Json::array();
    for (const QueuedEvent& e : batch) {
        Json item;
        JsonParseError unreadable;
        if (!ParseJson(e.body, item, unreadable) || !item.is_object()) item = Json::object({{"raw", e.body}});
        item["uid"] = e.uid;
        events.push_back(std::move(item));
        t->uids.push_back(e.uid);
        t->carriesGated = t->carriesGated || e.gated;
    }
    t->body = Json{{"service", service_}, {"events", std::move(events)}}.dump();
    t->easy = curl_easy_init();
    t->headers = curl_slist_append(nullptr, "Content-Type: application/json");
    CURL* c = t->easy;
    curl_easy_setopt(c, CURLOPT_URL, settings_.collectorUrl.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, t->body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t->answer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(settings_.timeoutSeconds, 5.0) * 1000));
    curl_multi_add_handle(static_cast<CURLM*>(multi_), c);
    transfer_ = std::move(t);
    (void)now;
}

void EventSender::finish(double now) {
    std::unique_ptr<Transfer> t = std::move(transfer_);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    std::string problem = t->error;
    std::vector<std::string> accepted;
    if (problem.empty()) {
        if (status < 200 || status > 299) {
            problem = "the collector answered " + std::to_string(status);
        } else {
            // The collector is outside input: its answer is read with the same bounds as content.
            Json answer;
            JsonParseError unreadable;
            ParseJson(t->answer, answer, unreadable);
            const std::set<std::string> sent(t->uids.begin(), t->uids.end());
            if (answer.is_object() && answer.contains("accepted") && answer["accepted"].is_array()) {
                for (const Json& uid : answer["accepted"])
                    if (uid.is_string() && sent.count(uid.get<std::string>())) accepted.push_back(uid.get<std::string>());
            } else {
                problem = "the collector's answer lists no accepted events";
            }
        }
    }
    if (!accepted.empty()) {
        queue_.Remove(accepted);
        sent_ += accepted.size();
    }
    if (problem.empty() && !accepted.empty()) {
        failures_ = 0;
        nextAttempt_ = now;
        return;
    }
    ++failures_;
    const double wait = std::min(settings_.retryMaxSeconds, settings_.retryBaseSeconds * std::pow(2.0, failures_ - 1));
    nextAttempt_ = now + wait;
    log::Warning("{}: sending {} events to {} failed: {}; next try in {:.0f} s", service_, t->uids.size(),
                 settings_.collectorUrl, problem.empty() ? "none of them was accepted" : problem, wait);
}

}  // namespace sk
