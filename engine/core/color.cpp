/*
 * Turns hex colour text into float channels, writing the result only once every pair has parsed.
 */
#include "engine/core/color.h"

#include <cstdlib>

namespace sk {

bool Color::FromHex(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // "#ff8000" fills red with 1, green with about 0.502 and blue with 0; alpha keeps its 1.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const std::string pair = text.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        channels[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace sk
