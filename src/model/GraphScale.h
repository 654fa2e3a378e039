#pragma once
#include <span>
#include <vector>

#include "model/GraphSeries.h"

// The arithmetic of the graph control, without drawing: margins, the scales
// recomputed at every paint from the series, the pixel/value transforms and
// the grid lines. The control paints what this computes; tests check it here.
class GraphScale {
 public:
  struct Margins {
    int left = 30;
    int right = 30;
    int top = 30;
    int bottom = 50;
  };
  // The plot shows this many x units across.
  static constexpr int kVisibleUnits = 60;

  GraphScale() = default;
  explicit GraphScale(Margins margins) : margins_(margins) {}

  // One paint with a client area of `width` x `height` pixels (its left and
  // top at 0). Writes every series' visible extent, taken with the x scale of
  // the previous paint as the control always has, then recomputes the scales.
  void Update(int width, int height, std::span<GraphSeries* const> series);

  const Margins& margins() const { return margins_; }
  double xOrigin() const { return xOrigin_; }
  double xScale() const { return xScale_; }
  double yMinimum() const { return yMinimum_; }
  double yScale() const { return yScale_; }

  // The plot area in pixels.
  int plotLeft() const { return margins_.left; }
  int plotRight() const { return width_ - margins_.right; }
  int plotTop() const { return margins_.top; }
  int plotBottom() const { return height_ - margins_.bottom; }

  // Pixels of values (truncated); values below the y minimum sit on the plot's bottom edge.
  int XPixel(double x) const;
  int YPixel(double v) const;
  // Values at pixels.
  double XValue(int pixel) const;
  double YValue(int pixel) const;
  // The x value at the plot's right edge.
  int VisibleExtent() const;

  // Where the vertical grid lines go (x values) up to `extent`, and the
  // horizontal ones (y values) up to the plot's top.
  std::vector<int> VerticalGrid(int extent) const;
  std::vector<double> HorizontalGrid() const;

 private:
  Margins margins_;
  int width_ = 0;
  int height_ = 0;
  double xOrigin_ = 0.0;
  double xScale_ = 1.0;
  double yMinimum_ = 0.0;
  double yScale_ = 0.5;
};
