#include "engine/core/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sk {

namespace {

// Where the C++ library has no floating-point to_chars (the browser build's), the shortest
// round-tripping precision is searched for instead: the same digits, in printf's layout.
template <class T>
char* shortest(char* out, T value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(out, out + 32, value).ptr;
#else
    // Where the C++ library has no floating-point to_chars (the browser build's), the shortest
    // round-tripping precision is searched for instead: the same digits, in printf's layout.
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
        std::snprintf(out, 32, "%.*g", digits, static_cast<double>(value));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(out, nullptr))
                                                  : static_cast<T>(std::strtod(out, nullptr));
        if (back == value) break;
    }
    return out + std::strlen(out);
#endif
}

}  // namespace

char* ShortestText(char* out, float value) { return shortest(out, value); }
char* ShortestText(char* out, double value) { return shortest(out, value); }

}  // namespace sk
