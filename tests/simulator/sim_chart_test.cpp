// The chart's bars stand as tall as the figures they show.
#include <gtest/gtest.h>

#include "app/simulator/sim_chart.h"
#include "engine/render/texture.h"
#include "tests/support/temp_dir.h"

namespace skyknock::sim {
namespace {

// The topmost row of column x between y0 and y1 painted in `rgb`, or -1.
int TopOf(const Canvas& c, int x, int y0, int y1, uint32_t rgb) {
    for (int y = y0; y < y1; ++y)
        if (c.At(x, y) == rgb) return y;
    return -1;
}

TEST(SimulatorChart, BarsFollowWinRateAndMedianLengthByLevel) {
    Report r;
    r.rounds = 30;
    r.runs = 3;
    GroupRow full, half, none;
    full.key = "0", full.rate = {10, 10}, full.medianSeconds = 60, full.p10Seconds = 50, full.p90Seconds = 90;
    half.key = "1", half.rate = {10, 5}, half.medianSeconds = 30, half.p10Seconds = 20, half.p90Seconds = 40;
    none.key = "2", none.rate = {10, 0}, none.medianSeconds = 15, none.p10Seconds = 10, none.p90Seconds = 20;
    r.byLevel = {full, half, none};
    const Canvas c = DrawChart(r);
    ASSERT_GT(c.width, 0);
    const int slot = (c.width - 100) / 3;
    auto column = [&](int i) { return 70 + i * slot + slot / 2 - 15; };  // inside the bar, clear of the whisker
    const int winFull = TopOf(c, column(0), 0, 300, kWinRateColour), winHalf = TopOf(c, column(1), 0, 300, kWinRateColour);
    ASSERT_GT(winFull, 0);
    ASSERT_GT(winHalf, winFull);
    EXPECT_EQ(TopOf(c, column(2), 0, 300, kWinRateColour), -1);  // 0%: no bar
    // Half the rate, half the height above the axis.
    const int axis = TopOf(c, column(2), 200, 300, kInkColour);
    ASSERT_GT(axis, 0);
    EXPECT_NEAR(axis - winHalf, (axis - winFull) / 2.0, 2);

    const int lenFull = TopOf(c, column(0), 300, 600, kLengthColour), lenHalf = TopOf(c, column(1), 300, 600, kLengthColour);
    ASSERT_GT(lenFull, 0);
    EXPECT_GT(lenHalf, lenFull);
}

TEST(SimulatorChart, WritesAPngOfTheDrawnSize) {
    Report r;
    GroupRow one;
    one.key = "0", one.rate = {4, 3}, one.medianSeconds = 25;
    r.byLevel = {one};
    sk::testing::TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteChart(r, (dir / "chart.png").string(), &error)) << error;
    const Canvas c = DrawChart(r);
    const auto png = sk::EncodePng(c.width, c.height, c.rgba.data());
    EXPECT_EQ(std::filesystem::file_size(dir / "chart.png"), png.size());
    EXPECT_FALSE(WriteChart(r, (dir / "missing/chart.png").string(), &error));
}

}  // namespace
}  // namespace skyknock::sim
