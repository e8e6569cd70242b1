#pragma once
// Measures of a mono sound that an ear would use to tell sounds apart: how long it lasts, how
// bright it is, its pitch.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sk::testing {

inline float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// The largest step between two neighbouring samples.
inline float LargestStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

// Seconds until the sound has fallen for good below a fortieth of its peak (-32 dB).
inline float AudibleSeconds(const std::vector<float>& s, int rate) {
    const float floor = Peak(s) / 40;
    size_t last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > floor) last = i;
    return static_cast<float>(last + 1) / static_cast<float>(rate);
}

// The spectrum's root-mean-square frequency: sqrt(E[x'^2] / E[x^2]) * rate / 2 pi. A
// centroid-like measure of brightness that needs no transform.
inline float BrightnessHz(const std::vector<float>& s, int rate) {
    double e = 0, d = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        e += static_cast<double>(s[i]) * s[i];
        const double step = static_cast<double>(s[i]) - s[i - 1];
        d += step * step;
    }
    if (e <= 0) return 0;
    // The difference's gain at f is 2 sin(pi f / rate); inverted for the measure.
    const double g = std::sqrt(d / e) / 2;
    return static_cast<float>(std::asin(std::min(1.0, g)) * rate / std::numbers::pi);
}

// Pitch from zero crossings (for tones).
inline float ZeroCrossingHz(const std::vector<float>& s, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return static_cast<float>(crossings) * static_cast<float>(rate) / (2.0f * static_cast<float>(s.size()));
}

}  // namespace sk::testing
