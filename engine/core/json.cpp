#include "engine/core/json.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace sk {
namespace {

// Builds the tree through the library's own builder, counting depth and keeping the path so an
// error can name where it happened. Stops at the first container past the limit, before the tree
// grows any deeper.
class BoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BoundedBuilder(Json& out, const JsonParseOptions& options)
        : dom_(out, /*allow_exceptions=*/false), maxDepth_(options.maxDepth), uniqueKeys_(options.rejectDuplicateKeys) {}

    bool null() { return scalar() && dom_.null(); }
    bool boolean(bool v) { return scalar() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return scalar() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return scalar() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return scalar() && dom_.number_float(v, s); }
    bool string(string_t& v) { return scalar() && dom_.string(v); }
    bool binary(binary_t& v) { return scalar() && dom_.binary(v); }

    bool start_object(std::size_t n) { return open(true) && dom_.start_object(n); }
    bool key(string_t& k) {
        frames_.back().key = k;
        if (uniqueKeys_ && !frames_.back().keys.insert(k).second) {
            fail(0, "the member \"" + k + "\" is given twice");
            return false;
        }
        return dom_.key(k);
    }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return open(false) && dom_.start_array(n); }
    bool end_array() { return close() && dom_.end_array(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        std::string what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." reads better without the tag.
        if (const auto tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
            what = what.substr(tag + 2);
        fail(position, what);
        return false;
    }

    bool failed() const { return failed_; }
    const JsonParseError& error() const { return error_; }

private:
    struct Frame {
        bool object;
        size_t index = 0;  // the next element's index, in a list
        std::string key;   // the current member's name, in an object
        std::set<std::string> keys;  // the names so far, when duplicates are refused
    };

    // A value in a list moves the list's index on once it is complete; the index of the value
    // being read is therefore the count so far.
    bool scalar() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        return true;
    }
    bool open(bool object) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            fail(0, "nested deeper than " + std::to_string(maxDepth_) + " levels");
            return false;
        }
        frames_.push_back({object});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return scalar();
    }
    void fail(size_t position, std::string message) {
        if (failed_) return;
        failed_ = true;
        error_.byte = position;
        error_.message = std::move(message);
        error_.pointer = pointer();
    }
    std::string pointer() const {
        std::string p;
        for (const Frame& f : frames_) {
            p += '/';
            if (!f.object) {
                p += std::to_string(f.index);
                continue;
            }
            for (char c : f.key) {
                if (c == '~') p += "~0";
                else if (c == '/') p += "~1";
                else p += c;
            }
        }
        return p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    bool uniqueKeys_;
    std::vector<Frame> frames_;
    bool failed_ = false;
    JsonParseError error_;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, JsonParseError& error, const JsonParseOptions& options) {
    out = Json();
    BoundedBuilder builder(out, options);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                             /*strict=*/true, options.ignoreComments);
    } catch (const std::exception& e) {
        // The library reports through parse_error; anything else (out of memory) is still not a crash.
        if (!builder.failed()) {
            error = {"", 0, e.what()};
            out = Json();
            return false;
        }
    }
    if (ok && !builder.failed()) return true;
    error = builder.failed() ? builder.error() : JsonParseError{"", 0, "not valid JSON"};
    out = Json();
    return false;
}

int JsonDepth(const Json& value) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
    while (!todo.empty()) {
        auto [j, depth] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *j) todo.push_back({&child, depth + 1});
    }
    return deepest;
}

}  // namespace sk
