#include <gtest/gtest.h>

#include <vector>

#include "model/GraphScale.h"

namespace {

// A 600 x 400 control: plot from (30, 30) to (570, 350), 320 pixels high.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

GraphSeries Series(std::vector<float> samples, int yCap = 50) {
  GraphSeries s;
  for (float v : samples) s.samples[s.count++] = v;
  s.yCap = yCap;
  return s;
}

void Paint(GraphScale& scale, std::vector<GraphSeries*> series, int width = kWidth) {
  scale.Update(width, kHeight, series);
}

TEST(GraphScale, WithoutSeriesTheAxesSitAtZeroAndTheGridSpansThePlot) {
  GraphScale scale;
  Paint(scale, {});
  EXPECT_EQ(scale.yMinimum(), 0.0);
  EXPECT_EQ(scale.xScale(), 9.0);  // 540 pixels / 60 units
  EXPECT_EQ(scale.YPixel(0), 350);
  EXPECT_EQ(scale.XPixel(0), 30);
  // The y scale keeps its initial 0.5 pixel per unit: the top is 640 units up.
  EXPECT_DOUBLE_EQ(scale.YValue(scale.plotTop()), 640.0);
  const auto rows = scale.HorizontalGrid();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), 0.0);
  EXPECT_DOUBLE_EQ(rows[1] - rows[0], 60.0);  // 64 rounded down to a multiple of 10
  const auto columns = scale.VerticalGrid(60);
  EXPECT_EQ(columns, (std::vector<int>{0, 6, 12, 18, 24, 30, 36, 42, 48, 54}));
}

TEST(GraphScale, SamplesUnderTheCapZoomTheYAxisOntoTheirRange) {
  GraphScale scale;
  GraphSeries s = Series({1.5f, 1.0f, 2.0f, 1.25f});
  Paint(scale, {&s});
  EXPECT_EQ(scale.yMinimum(), 1.0);
  EXPECT_DOUBLE_EQ(scale.yScale(), 320.0);
  EXPECT_EQ(scale.YPixel(2.0), scale.plotTop());
  EXPECT_EQ(scale.YPixel(1.0), scale.plotBottom());
  // Below the minimum: on the bottom edge, never under it.
  EXPECT_EQ(scale.YPixel(0.2), scale.plotBottom());
  EXPECT_DOUBLE_EQ(scale.YValue(190), 1.5);
}

TEST(GraphScale, ExtentUsesThePreviousPaintsScaleAndSamplesDropAtIt) {
  GraphScale scale;
  GraphSeries s = Series({});
  Paint(scale, {&s});
  EXPECT_EQ(s.visibleExtent, 540);  // x scale 1.0 before the first paint
  Paint(scale, {&s});
  EXPECT_EQ(s.visibleExtent, 60);
  s.visibleExtent = 3;
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) s.Append(v);
  ASSERT_EQ(s.count, 3u);
  EXPECT_EQ(s.samples[0], 2.0f);
  EXPECT_EQ(s.samples[2], 4.0f);
}

// Faults of the drawing rules the control mends.
TEST(GraphScale, NarrowControlsFallingSamplesAndFlatLinesKeepSaneScales) {
  GraphScale scale;
  GraphSeries s = Series({1.0f, 2.0f});
  Paint(scale, {&s}, 100);  // 40 pixels across: less than one per unit
  EXPECT_EQ(scale.xScale(), 1.0);
  Paint(scale, {&s}, 100);
  EXPECT_EQ(s.visibleExtent, 40);

  // The minimum follows the samples back down to 0.
  Paint(scale, {&s});
  EXPECT_EQ(scale.yMinimum(), 1.0);
  s.samples[s.count++] = 0.0f;
  Paint(scale, {&s});
  EXPECT_EQ(scale.yMinimum(), 0.0);

  // A flat line has no range to zoom onto: the cap sets the scale, upright.
  GraphSeries flat = Series({5.0f, 5.0f, 5.0f});
  GraphScale other;
  Paint(other, {&flat});
  EXPECT_DOUBLE_EQ(other.yScale(), 320.0 / 50);
  EXPECT_GT(other.YPixel(6.0), other.plotTop() - 1);
  EXPECT_LT(other.YPixel(6.0), other.YPixel(5.0));
}

}  // namespace
