#pragma once
// The content JSON type by name only, for headers that pass it along without reading it.
#include <nlohmann/json_fwd.hpp>

namespace sk {
// Content and records keep their members in the order they were written.
using Json = nlohmann::ordered_json;
}  // namespace sk
