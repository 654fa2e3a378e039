#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// One line of a graph: the samples a status page collects (sample i is drawn
// at x = i) and what the graph control writes back at every paint. The page
// owns it; the control only refers to it.
struct GraphSeries {
  static constexpr std::size_t kCapacity = 5000;

  std::string name;                 // legend text
  std::uint32_t colour = 0;         // 0x00BBGGRR
  std::array<int, 4> legendRect{};  // left, top, right, bottom; written by the control
  bool visible = true;              // the legend is drawn either way
  std::array<float, kCapacity> samples{};
  std::size_t count = 0;
  int yCap = 0;           // the largest value the page expects
  int visibleExtent = 0;  // x value at the plot's right edge, written by the control
  std::string xUnit;      // "Sec."
  std::string yUnit;      // "Mbps"

  std::span<const float> Samples() const { return {samples.data(), count < kCapacity ? count : kCapacity}; }

  // Adds a sample; once the series reaches what the plot shows (or its
  // storage), the oldest sample goes so the line scrolls by one.
  void Append(float value) {
    std::size_t limit = kCapacity;
    if (visibleExtent > 0 && std::size_t(visibleExtent) < limit) limit = std::size_t(visibleExtent);
    if (count > limit) count = limit;
    if (count == limit) {
      for (std::size_t i = 1; i < count; ++i) samples[i - 1] = samples[i];
      --count;
    }
    samples[count++] = value;
  }
  void Clear() { count = 0; }
};
