/*
 * Draws a simulation report as a picture and writes it as PNG. Everything ends in one clipped
 * rectangle fill on an RGBA buffer: text is filled cell by cell from a built-in bitmap font, and
 * axes, bars and whiskers are plain rectangles. The chart stacks two panels with one column per
 * player level, win rate above and round length below. Later fills cover earlier ones, so the
 * drawing order matters: background, target band, grid, axes, then bars and whiskers.
 */
#include "app/simulator/sim_chart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/render/texture.h"

namespace skyknock::sim {

namespace {

// 5 x 7 capitals, digits and the few signs the chart writes; lower case is drawn as capitals.
struct Glyph {
    // Text reads five characters from each of the seven rows, so a new glyph needs rows of exactly
    // that width; '#' is ink and anything else is left unpainted.
    char c;
    const char* rows[7];
};

constexpr Glyph kFont[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
};

// A linear search after raising the letter to a capital. Null means the font has no such sign, as
// with the space.
const Glyph* Find(char c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont)
        if (g.c == up) return &g;
    return nullptr;
}

// Colours are 0xRRGGBB; Fill splits them into bytes and sets full opacity itself.
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kInk = kInkColour;
constexpr uint32_t kGrid = 0xE2E5EA;
constexpr uint32_t kTarget = 0xDDF3E4;  // the band a designer aims for
constexpr uint32_t kWinBar = kWinRateColour;
constexpr uint32_t kLengthBar = kLengthColour;
constexpr uint32_t kWhisker = 0x5A4030;
constexpr uint32_t kMuted = 0x7A808A;

std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// One panel of bars over the levels: value and optional whiskers, a y axis from 0 to `top`.
struct Panel {
    // y grows downwards, so y0 is the top edge and y1 the baseline where the value is 0.
    int x0, y0, x1, y1;  // the plot area
};

// Draws the target band, then the grid with its labels, then the axis lines, so that the band
// hides neither. An empty band (high not above low) is left out.
void Axes(Canvas& c, const Panel& p, double top, double step, const std::string& unit, double bandLow,
          double bandHigh) {
    // Maps a value to a pixel row, clamped to the plot. In the win panel (y0 56, y1 266, top 100)
    // 70 lies 147 pixels above the baseline, at row 119.
    auto y = [&](double v) { return p.y1 - static_cast<int>(std::lround((p.y1 - p.y0) * std::clamp(v / top, 0.0, 1.0))); };
    if (bandHigh > bandLow) c.Fill(p.x0, y(bandHigh), p.x1, y(bandLow), kTarget);
    // The small allowance keeps the top line from being lost to rounding when the steps are added
    // up.
    for (double v = 0; v <= top + 1e-9; v += step) {
        c.Fill(p.x0, y(v), p.x1, y(v) + 1, kGrid);
        const std::string label = Fixed(v, 0) + unit;
        // Right-aligned, ending 8 pixels left of the axis; moving up by 3 centres the 7-pixel
        // glyphs on the grid line.
        c.Text(p.x0 - 8 - TextWidth(label), y(v) - 3, label, kMuted);
    }
    c.Fill(p.x0, p.y0, p.x0 + 1, p.y1 + 1, kInk);
    c.Fill(p.x0, p.y1, p.x1, p.y1 + 1, kInk);
}

}  // namespace

// Filling each byte with 255 starts the canvas as opaque white. The cast comes first so that the
// size is multiplied as size_t and not as int.
Canvas::Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 255) {}

// The right and bottom edges are exclusive: Fill(0, 0, 2, 1) paints two pixels. Parts outside the
// canvas are clipped, and a rectangle whose edges cross paints nothing, so callers need no bounds
// checks.
void Canvas::Fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = static_cast<uint8_t>(rgb >> 16), px[1] = static_cast<uint8_t>(rgb >> 8), px[2] = static_cast<uint8_t>(rgb);
            px[3] = 255;
        }
}

// Outside the canvas the answer is 0, the same as for a black pixel.
uint32_t Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

// A character takes 5 columns and a gap of 1, and the gap after the last one is dropped: "100%" is
// 4 * 6 - 1 = 23 pixels wide at scale 1 and 46 at scale 2.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

void Canvas::Text(int x, int y, const std::string& text, uint32_t rgb, int scale) {
    for (char ch : text) {
        if (const Glyph* g = Find(ch))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#')
                        Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, rgb);
        // The position moves on for signs without a glyph too, which makes spaces work and keeps
        // the result in step with TextWidth.
        x += 6 * scale;
    }
}

Canvas DrawChart(const Report& report) {
    // At least one level, so that the division below is defined and an empty report still gets its
    // axes.
    const int levels = std::max<int>(1, static_cast<int>(report.byLevel.size()));
    const int left = 70, right = 30;
    // Columns share the 540 pixels between the margins but never get narrower than 18. Ten levels
    // give 54 each; forty would give 13, so they get 18 and the canvas grows to 820 pixels.
    const int slot = std::max(18, (640 - left - right) / levels);
    // Computed from the slot and not fixed at 540, so the columns fill the plot exactly: seven
    // levels give 7 * 77 = 539.
    const int plotWidth = slot * levels;
    Canvas c(left + plotWidth + right, 600);
    c.Fill(0, 0, c.width, c.height, kBackground);

    c.Text(left, 14, "Win rate by player level", kInk, 2);
    const std::string summary = std::to_string(report.rounds) + " rounds, " + std::to_string(report.runs) +
                                " runs; green: the aimed-for band (level 0 is the onboarding round: 90%+)";
    c.Text(left, 36, summary, kMuted);
    const Panel win{left, 56, left + plotWidth, 266};
    Axes(c, win, 100, 25, "%", 45, 70);

    c.Text(left, 300, "Round length by player level (s)", kInk, 2);
    c.Text(left, 322, "bar: median; line: 10th to 90th percentile", kMuted);
    double top = 30;
    for (const auto& g : report.byLevel) top = std::max(top, g.p90Seconds);
    // Rounds the longest 90th percentile up to a multiple of 30, starting from at least 30: 47
    // gives 60 and 61 gives 90, so no whisker is cut off.
    top = std::ceil(top / 30) * 30;
    const Panel len{left, 342, left + plotWidth, 552};
    // Above 120 seconds the grid steps by 60 to keep the labels apart. A top of 150 then has lines
    // at 0, 60 and 120, and none at its upper edge.
    Axes(c, len, top, top > 120 ? 60 : 30, "", 20, 60);

    // The same mapping as in Axes; the two must agree or the bars would not match the grid.
    auto y = [](const Panel& p, double v, double t) {
        return p.y1 - static_cast<int>(std::lround((p.y1 - p.y0) * std::clamp(v / t, 0.0, 1.0)));
    };
    for (int i = 0; i < static_cast<int>(report.byLevel.size()); ++i) {
        const GroupRow& g = report.byLevel[i];
        // The inset is a fifth of the slot, or more where the bar would pass 60 pixels: a slot of
        // 54 gives inset 10 and a bar of 34, a slot of 540 gives inset 240 and a bar of 60.
        const int x = left + i * slot, inset = std::max(slot / 5, slot / 2 - 30);
        const int bar0 = x + inset, bar1 = x + slot - inset;
        // The bottom edge is exclusive, so the bar stops just above the axis line at y1.
        c.Fill(bar0, y(win, 100 * g.rate.winRate(), 100), bar1, win.y1, kWinBar);
        c.Fill(bar0, y(len, g.medianSeconds, top), bar1, len.y1, kLengthBar);
        const int mid = (bar0 + bar1) / 2;
        // The 90th percentile is the larger value and so the smaller row, which makes it the top
        // edge. The next two fills add caps 9 pixels wide and 2 high.
        c.Fill(mid - 1, y(len, g.p90Seconds, top), mid + 1, y(len, g.p10Seconds, top) + 1, kWhisker);
        c.Fill(mid - 4, y(len, g.p90Seconds, top), mid + 5, y(len, g.p90Seconds, top) + 2, kWhisker);
        c.Fill(mid - 4, y(len, g.p10Seconds, top) - 1, mid + 5, y(len, g.p10Seconds, top) + 1, kWhisker);
        const std::string label = g.key;
        // Half the text width is taken off so that the level's label is centred under its bar;
        // both panels repeat it.
        c.Text(mid - TextWidth(label) / 2, win.y1 + 6, label, kInk);
        c.Text(mid - TextWidth(label) / 2, len.y1 + 6, label, kInk);
    }
    c.Text(left + plotWidth / 2 - TextWidth("player level") / 2, len.y1 + 20 + 8, "player level", kMuted);
    return c;
}

bool WriteChart(const Report& report, const std::string& path, std::string* error) {
    // The buffer belongs to this local canvas and lives until the PNG call has returned; a failure
    // is passed on through error.
    const Canvas c = DrawChart(report);
    return sk::WritePng(path, c.width, c.height, c.rgba.data(), error);
}

}  // namespace skyknock::sim
