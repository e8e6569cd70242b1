#pragma once
// The content name of an enum value, for event bodies and log lines.
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/world.h"

namespace sk {

template <class E>
std::string EnumText(E value) {
    for (const auto& [v, name] : EnumNames<E>::values())
        if (v == value) return name;
    return std::to_string(static_cast<int>(value));
}

// Services run after the engine's own systems in each phase.
constexpr SystemOrder kServicesOrder = SystemOrder::Services;

}  // namespace sk
