#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"

namespace sk {

// How deep objects and lists may nest in content and stored records: far above anything a
// designer or a save writes, and shallow enough that every reader and writer that walks a
// value by recursion stays well inside the stack, sanitizer builds included.
inline constexpr int kMaxJsonDepth = 256;

struct JsonParseOptions {
    bool ignoreComments = false;
    int maxDepth = kMaxJsonDepth;
    // A member name given twice in one object is an error (otherwise the last one is taken).
    bool rejectDuplicateKeys = false;
};

struct JsonParseError {
    std::string pointer;  // JSON pointer of the value being read when it went wrong
    size_t byte = 0;      // bytes read when it went wrong
    std::string message;
};

// Parses text without throwing. Invalid JSON, nesting deeper than maxDepth and numbers beyond
// the range of a double are all errors that say where they are; `out` is then null.
bool ParseJson(std::string_view text, Json& out, JsonParseError& error, const JsonParseOptions& options = {});

// Nesting depth: 0 for a scalar, 1 for an object or list of scalars, and so on. Iterative, so
// any value may be measured.
int JsonDepth(const Json& value);

}  // namespace sk
