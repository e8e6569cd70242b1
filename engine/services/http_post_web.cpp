/*
 * Hands one POST to the browser through Emscripten's fetch API and waits for its callback. The
 * constructor starts the request at once; finished later fills answer_ and sets done_, which is
 * what Poll reports. ParseHttpAddress asks the browser's URL class through a small script and gets
 * the parts back in one allocated string.
 */
#include "engine/services/http_post.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sk {

namespace {

// The fetch answers on a later turn of the browser's event loop; until then Poll says "not
// yet". The request is closed when the post goes, finished or not.
class FetchPost final : public HttpPost {
public:
    FetchPost(const std::string& url, std::string body, double timeoutSeconds, std::string& error)
        : body_(std::move(body)) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // The fetch reads from this pointer, so the body lives in a member and not in the
        // constructor's argument.
        attr.requestData = body_.data();
        attr.requestDataSize = body_.size();
        attr.requestHeaders = kHeaders;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000);
        // The callback finds the post through this pointer, so the object must stay at its address
        // while the request runs.
        attr.userData = this;
        attr.onsuccess = &FetchPost::finished;
        // Error statuses such as 404 come through onerror as well; one handler serves both, and
        // the status tells them apart.
        attr.onerror = &FetchPost::finished;
        fetch_ = emscripten_fetch(&attr, url.c_str());
        if (!fetch_) error = "the browser would not start the request";
    }
    ~FetchPost() override {
        if (fetch_) emscripten_fetch_close(fetch_);
    }
    bool ok() const { return fetch_ != nullptr; }

    // The wait is ignored: the callback needs the browser's event loop, which blocking here would
    // hold up.
    bool Poll(int) override { return done_; }

private:
    static void finished(emscripten_fetch_t* fetch) {
        auto* self = static_cast<FetchPost*>(fetch->userData);
        self->answer_.status = fetch->status;
        // Status 0 means that no HTTP answer came. An answer above kMaxAnswer keeps its status but
        // leaves the body empty.
        if (fetch->status == 0) {
            self->answer_.error = "no answer (the network, the address or the browser's rules refused it)";
        } else if (fetch->numBytes <= kMaxAnswer) {
            self->answer_.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        self->done_ = true;
    }

    static constexpr const char* kHeaders[] = {"Content-Type", "application/json", nullptr};
    std::string body_;
    emscripten_fetch_t* fetch_ = nullptr;
    bool done_ = false;
};

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(const std::string& url) {
    // The browser's own URL reader; the parts come back as "scheme\nhost" (neither holds a newline).
    // Pointers are 32-bit numbers to the script (wasm32).
    char* parts = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT(
        {
            try {
                // The constructor throws on text that is no absolute address; the catch turns that
                // into 0, and so into nullopt.
                const u = new URL(UTF8ToString($0));
                const text = u.protocol.replace(/:$/, '') + '\n' + u.hostname;
                const size = lengthBytesUTF8(text) + 1;
                const out = _malloc(size);
                stringToUTF8(text, out, size);
                return out;
            } catch (e) {
                return 0;
            }
        },
        url.c_str())));
    if (!parts) return std::nullopt;
    const std::string text(parts);
    // Allocated by _malloc in the script, so it is released here, once text holds a copy.
    std::free(parts);
    const size_t split = text.find('\n');
    return HttpAddress{text.substr(0, split), split == std::string::npos ? "" : text.substr(split + 1)};
}

std::unique_ptr<HttpPost> HttpPost::Start(const std::string& url, std::string body, double timeoutSeconds,
                                          std::string& error) {
    // When the browser refuses, the constructor has already set error; the half-made post is
    // dropped here.
    auto post = std::make_unique<FetchPost>(url, std::move(body), timeoutSeconds, error);
    if (!post->ok()) return nullptr;
    return post;
}

}  // namespace sk
