/*
 * Packs queued events into one request at a time and strikes from the queue those the collector
 * names in its answer. Pump drives it all: it starts a batch when none is running and the wait is
 * over, polls the running one, and hands a completed one to finish, which either clears the
 * failure count or goes to retryLater. Events stay queued while they travel, so dropping a
 * transfer halfway loses none of them. The address is checked once, in the constructor, and a
 * refused one keeps Pump idle.
 */
#include "engine/services/event_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/services/http_post.h"

namespace sk {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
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
    const std::optional<HttpAddress> address = ParseHttpAddress(url);
    const std::string s = address ? lower(address->scheme) : "", h = address ? lower(address->host) : "";
    if (!address || h.empty()) {
        if (why) *why = "\"" + url + "\" is not an address";
        return false;
    }
    if (s == "https") return true;
    if (s == "http" && IsLoopbackHost(h)) return true;
    if (why) *why = "\"" + url + "\" is not https (plain http is only for this machine: localhost, 127.x.x.x or [::1])";
    return false;
}

struct EventSender::Transfer {
    std::unique_ptr<HttpPost> post;
    std::vector<std::string> uids;
    bool carriesGated = false;
};

EventSender::EventSender(std::string service, EventQueue& queue, SenderSettings settings)
    : service_(std::move(service)), queue_(queue), settings_(std::move(settings)) {
    // A size of 0 would peek no events, and -1 cast to size_t in start would ask for a huge batch.
    settings_.batchSize = std::max(1, settings_.batchSize);
    if (settings_.collectorUrl.empty()) return;
    std::string why;
    urlAllowed_ = IsAllowedCollectorUrl(settings_.collectorUrl, &why);
    if (!urlAllowed_) log::Warning("{}: events stay queued: collector {}", service_, why);
}

// Defined here because the unique_ptr needs the full Transfer type to delete it, and the header
// only declares that type.
EventSender::~EventSender() = default;

// Closing the request calls it off.
void EventSender::abandon() { transfer_.reset(); }

void EventSender::SetConsentGiven(bool given) {
    consentGiven_ = given;
    // Ungated events in the same request are called off too. They are still queued, and the next
    // due Pump sends them without the gated ones.
    if (!given && transfer_ && transfer_->carriesGated) {
        log::Info("{}: consent withdrawn; the batch under way is called off", service_);
        abandon();
    }
}

void EventSender::Pump(double now, int waitMs) {
    if (!urlAllowed_) return;
    if (!transfer_ && now >= nextAttempt_ && queue_.Count() > 0) start(now);
    if (transfer_ && transfer_->post->Poll(waitMs)) finish(now);
}

void EventSender::start(double now) {
    const auto batch = queue_.Peek(static_cast<size_t>(settings_.batchSize), consentGiven_);
    // Possible even though Pump saw a count above zero: without consent the gated events are left
    // out. That is no failure, so no wait is set.
    if (batch.empty()) return;
    auto t = std::make_unique<Transfer>();
    Json events = Json::array();
    for (const QueuedEvent& e : batch) {
        Json item;
        JsonParseError unreadable;
        // A body that is no JSON object still travels, as text under "raw", so one bad event
        // cannot hold up the batch.
        if (!ParseJson(e.body, item, unreadable) || !item.is_object()) item = Json::object({{"raw", e.body}});
        // Set after parsing, so it replaces a "uid" the body may carry; the answer is matched
        // against the queue's own uid.
        item["uid"] = e.uid;
        events.push_back(std::move(item));
        t->uids.push_back(e.uid);
        t->carriesGated = t->carriesGated || e.gated;
    }
    std::string problem;
    t->post = HttpPost::Start(settings_.collectorUrl, Json{{"service", service_}, {"events", std::move(events)}}.dump(),
                              settings_.timeoutSeconds, problem);
    if (!t->post) {
        retryLater(now, t->uids.size(), problem);
        return;
    }
    transfer_ = std::move(t);
}

void EventSender::finish(double now) {
    std::unique_ptr<Transfer> t = std::move(transfer_);
    const HttpAnswer& reply = t->post->answer();
    const long status = reply.status;
    std::string problem = reply.error;
    std::vector<std::string> accepted;
    if (problem.empty()) {
        if (status < 200 || status > 299) {
            problem = "the collector answered " + std::to_string(status);
        } else {
            // The collector is outside input: its answer is read with the same bounds as content.
            Json answer;
            JsonParseError unreadable;
            ParseJson(reply.body, answer, unreadable);
            // Only uids of this batch count; an answer naming others must not remove events that
            // were not sent.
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
    // A partly accepted batch counts as a success: the remaining events stay queued and the next
    // Pump may send them at once.
    if (problem.empty() && !accepted.empty()) {
        failures_ = 0;
        nextAttempt_ = now;
        return;
    }
    retryLater(now, t->uids.size(), problem);
}

void EventSender::retryLater(double now, size_t events, const std::string& problem) {
    ++failures_;
    // Doubles from the base up to the cap. With the defaults: 2 s after the first failure, 4 after
    // the second, 256 after the eighth, then 300 instead of 512.
    const double wait = std::min(settings_.retryMaxSeconds, settings_.retryBaseSeconds * std::pow(2.0, failures_ - 1));
    nextAttempt_ = now + wait;
    log::Warning("{}: sending {} events to {} failed: {}; next try in {:.0f} s", service_, events,
                 settings_.collectorUrl, problem.empty() ? "none of them was accepted" : problem, wait);
}

}  // namespace sk
