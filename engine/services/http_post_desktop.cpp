/*
 * Runs one POST on a libcurl multi handle, so that the caller's thread is held no longer than it
 * asks for. The constructor only prepares the request; the network work happens inside Poll, which
 * has to be called again until it returns true. By then either the status and body or an error
 * text is in answer_. ParseHttpAddress uses libcurl's URL parser on its own, without a request.
 */
#include "engine/services/http_post.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace sk {

namespace {

void globalInit() {
    // libcurl's global setup must not run twice at once, hence the once_flag.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlPost final : public HttpPost {
public:
    CurlPost(const std::string& url, std::string body, double timeoutSeconds) : body_(std::move(body)) {
        globalInit();
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        headers_ = curl_slist_append(nullptr, "Content-Type: application/json");
        CURL* c = easy_;
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers_);
        // libcurl keeps this pointer and makes no copy, so body_ has to live, unchanged, as long
        // as the handle.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body_.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer_.body);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
        // Connecting gets at most 5 s of the whole: a 10 s timeout gives 5000 ms here, a 2 s one
        // 2000.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeoutSeconds, 5.0) * 1000));
        curl_multi_add_handle(multi_, c);
    }
    ~CurlPost() override {
        // The easy handle has to leave the multi handle before either is cleaned up.
        curl_multi_remove_handle(multi_, easy_);
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
    }

    bool Poll(int waitMs) override {
        if (done_) return true;
        int running = 0;
        curl_multi_perform(multi_, &running);
        // Waits only while something is still running, then performs again to take in what arrived
        // during the wait.
        if (running && waitMs > 0) {
            curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(multi_, &running);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_) continue;
            const CURLcode result = msg->data.result;
            error_[CURL_ERROR_SIZE - 1] = 0;
            // Not every failure fills the buffer, and an empty error would pass for an answer.
            if (result != CURLE_OK && !error_[0]) std::snprintf(error_, CURL_ERROR_SIZE, "%s", curl_easy_strerror(result));
            answer_.error = error_;
            // Read only without an error, so a failed transfer keeps status 0.
            if (answer_.error.empty()) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &answer_.status);
            done_ = true;
        }
        return done_;
    }

private:
    static size_t collect(char* data, size_t size, size_t count, void* user) {
        auto* out = static_cast<std::string*>(user);
        // Returning less than was offered makes libcurl abort with a write error, so an oversized
        // answer ends as a failure.
        if (out->size() + size * count > kMaxAnswer) return 0;
        out->append(data, size * count);
        return size * count;
    }

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string body_;
    char error_[CURL_ERROR_SIZE] = {};
    bool done_ = false;
};

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(const std::string& url) {
    CURLU* u = curl_url();
    std::optional<HttpAddress> address;
    // With no flags set libcurl does not guess a scheme: "example.com/x" is refused.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        address = HttpAddress{scheme ? scheme : "", host ? host : ""};
        // The parts are libcurl's allocations, already copied into address, and go back through
        // curl_free.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return address;
}

std::unique_ptr<HttpPost> HttpPost::Start(const std::string& url, std::string body, double timeoutSeconds,
                                          std::string& error) {
    return std::make_unique<CurlPost>(url, std::move(body), timeoutSeconds);
}

}  // namespace sk
