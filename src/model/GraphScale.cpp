#include "model/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Bounds a grid's line count whatever the scales hold.
constexpr std::size_t kMaxGridLines = 64;

}  // namespace

void GraphScale::Update(int width, int height, std::span<GraphSeries* const> series) {
  width_ = width;
  height_ = height;
  int yCap = 0;
  std::optional<float> lowest, highest;
  const int extent = VisibleExtent();
  for (GraphSeries* s : series) {
    yCap = std::max(yCap, s->yCap);
    s->visibleExtent = extent;
    for (float v : s->Samples()) {
      if (!std::isfinite(v)) continue;
      if (!lowest || v < *lowest) lowest = v;
      if (!highest || v > *highest) highest = v;
    }
  }
  const double plotHeight = plotBottom() - plotTop();
  if (yCap > 0 && plotHeight > 0) yScale_ = plotHeight / yCap;
  // The y minimum follows the samples down to 0; without samples it stays.
  if (lowest) yMinimum_ = std::max(0.0, double(*lowest));
  // Zoom onto the samples when they lie under the cap and span a range.
  if (highest && *highest > 0 && *highest < yCap && plotHeight > 0) {
    const double range = *highest - yMinimum_;
    if (range > 0) yScale_ = plotHeight / range;
  }
  // Whole pixels per x unit, at least one (a narrow control would give none).
  xScale_ = std::max(1, (plotRight() - plotLeft()) / kVisibleUnits);
}

int GraphScale::XPixel(double x) const { return int((x - xOrigin_) * xScale_ + margins_.left); }

int GraphScale::YPixel(double v) const {
  return int(plotBottom() - yScale_ * std::max(0.0, v - yMinimum_));
}

double GraphScale::XValue(int pixel) const { return (pixel - margins_.left) / xScale_ + xOrigin_; }

double GraphScale::YValue(int pixel) const { return (plotBottom() - pixel) / yScale_ + yMinimum_; }

int GraphScale::VisibleExtent() const { return int(XValue(plotRight())); }

std::vector<int> GraphScale::VerticalGrid(int extent) const {
  std::vector<int> lines;
  const int start = int(xOrigin_);
  const int step = std::max(1, (extent - start) / 10);
  for (int x = start; x < extent && lines.size() < kMaxGridLines; x += step) lines.push_back(x);
  return lines;
}

std::vector<double> GraphScale::HorizontalGrid() const {
  std::vector<double> lines;
  const double top = YValue(plotTop());
  double step = (top - yMinimum_) / 10;
  if (step > 10) step = std::floor(step / 10) * 10;
  if (!(step > 0)) step = 1;
  for (double v = yMinimum_; v < top && lines.size() < kMaxGridLines; v += step) lines.push_back(v);
  return lines;
}
