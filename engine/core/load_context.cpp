/*
 * Turns the steps pushed by Scope into a JSON pointer and records errors with it.
 */
#include "engine/core/load_context.h"

namespace sk {

std::string ContentError::toString() const {
    return file + ":" + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
}

// Steps "items" and "a/b" give "/items/a~1b"; with no steps the result is empty.
std::string LoadContext::pointer() const {
    std::string p;
    for (const auto& step : path_) {
        p += '/';
        for (char c : step) {  // JSON pointer escapes
            if (c == '~') p += "~0";
            else if (c == '/') p += "~1";
            else p += c;
        }
    }
    return p;
}

void LoadContext::error(std::string message) { errors_.push_back({file_, pointer(), std::move(message)}); }

}  // namespace sk
