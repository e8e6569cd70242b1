#pragma once
// Counters, coins and levels stop at the limits of their 32-bit type instead of wrapping round:
// one more kill at the top must not turn a fortune into a debt.
#include <cstdint>
#include <limits>

namespace game {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

constexpr int32_t SaturatingMultiply(int32_t a, int32_t b) {
    const int64_t product = static_cast<int64_t>(a) * b;
    if (product > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (product < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

}  // namespace game
