#pragma once
#include <nlohmann/json.hpp>

namespace sk {
// Content and records keep their members in the order they were written.
using Json = nlohmann::ordered_json;
}  // namespace sk
