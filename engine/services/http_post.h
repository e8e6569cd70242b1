#pragma once
// One HTTP POST of a JSON document that goes on while the frame loop runs: libcurl on the
// desktop, the browser's own fetch on the web. Redirects are not followed.
#include <memory>
#include <optional>
#include <string>

namespace sk {

// An address's scheme and host as the platform's own URL parser reads them (libcurl's, the
// browser's): the same reading the request will get. Nothing when it is not an address.
struct HttpAddress {
    std::string scheme, host;
};
std::optional<HttpAddress> ParseHttpAddress(const std::string& url);

struct HttpAnswer {
    long status = 0;      // 0 when no answer came
    std::string body;     // cut off past a few megabytes
    std::string error;    // why no answer came, empty otherwise
};

class HttpPost {
public:
    // Starts the request; nullptr (with `error` set) when it cannot even start.
    static std::unique_ptr<HttpPost> Start(const std::string& url, std::string body, double timeoutSeconds,
                                           std::string& error);
    virtual ~HttpPost() = default;
    // Moves the transfer on, waiting at most `waitMs` for the network: true once it is over
    // and answer() is final.
    virtual bool Poll(int waitMs) = 0;
    const HttpAnswer& answer() const { return answer_; }

protected:
    // A collector's answer is a short list of uids; a flood is cut off rather than kept.
    static constexpr size_t kMaxAnswer = 4 * 1024 * 1024;
    HttpAnswer answer_;
};

}  // namespace sk
