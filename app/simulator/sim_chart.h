#pragma once
// The simulator's chart: win rate and round length by player level, drawn into a pixel buffer
// by a small plotting routine (bars, whiskers, axes and a tiny built-in font) and written as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "app/simulator/sim_report.h"

namespace skyknock::sim {

// The bars' colours: win rate, and the median round length.
inline constexpr uint32_t kWinRateColour = 0x3A7BD5;
inline constexpr uint32_t kLengthColour = 0xE07B39;
inline constexpr uint32_t kInkColour = 0x202428;

// RGBA pixels, first row at the top.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Canvas(int w, int h);
    void Fill(int x0, int y0, int x1, int y1, uint32_t rgb);  // inclusive-exclusive, clipped
    void Text(int x, int y, const std::string& text, uint32_t rgb, int scale = 1);
    uint32_t At(int x, int y) const;
};

// Width in pixels of `text` in the built-in font at `scale`.
int TextWidth(const std::string& text, int scale = 1);

Canvas DrawChart(const Report& report);
bool WriteChart(const Report& report, const std::string& path, std::string* error);

}  // namespace skyknock::sim
