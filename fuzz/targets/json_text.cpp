// The bounded parser and the compact writer of stored records on any text: parsing never throws
// or recurses past its bound, and whatever parses is written back as text that parses to the
// same value, and writes again to the same text. Numbers that are exactly a 32-bit float are
// written in the float's shortest form, so they read back as the same float (and may read back
// as an integer); every other number reads back exactly.
#include <cmath>
#include <string_view>

#include "engine/core/json.h"
#include "fuzz/fuzz_target.h"
#include "game/core/save_json.h"

namespace {

bool SameNumber(const sk::Json& original, const sk::Json& back) {
    if (!back.is_number()) return false;
    if (!original.is_number_float()) return original == back;
    const double d = original.get<double>();
    const double b = back.get<double>();
    const bool asFloat = std::fabs(d) <= 3.4028234663852886e38 && static_cast<float>(d) == d;
    return asFloat ? static_cast<float>(b) == static_cast<float>(d) && std::signbit(b) == std::signbit(d) : b == d;
}

// Depth is bounded by the parser, so recursion here is too.
bool SameValue(const sk::Json& original, const sk::Json& back) {
    if (original.is_number()) return SameNumber(original, back);
    if (original.type() != back.type()) return false;
    if (original.is_object()) {
        if (original.size() != back.size()) return false;
        for (auto a = original.begin(), b = back.begin(); a != original.end(); ++a, ++b)
            if (a.key() != b.key() || !SameValue(a.value(), b.value())) return false;
        return true;
    }
    if (original.is_array()) {
        if (original.size() != back.size()) return false;
        for (size_t i = 0; i < original.size(); ++i)
            if (!SameValue(original[i], back[i])) return false;
        return true;
    }
    return original == back;
}

}  // namespace

SK_FUZZ_TARGET(json_text) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sk::Json parsed;
    sk::JsonParseError error;
    const bool comments = size > 0 && data[0] == '/';
    if (!sk::ParseJson(text, parsed, error, {.ignoreComments = comments})) {
        FUZZ_CHECK(parsed.is_null());
        FUZZ_CHECK(!error.message.empty());
        return;
    }
    FUZZ_CHECK(sk::JsonDepth(parsed) <= sk::kMaxJsonDepth);
    const std::string written = game::ToCompactJson(parsed);
    sk::Json again;
    FUZZ_CHECK(sk::ParseJson(written, again, error));
    FUZZ_CHECK(SameValue(parsed, again));
    FUZZ_CHECK(game::ToCompactJson(again) == written);
}
