#pragma once
#include <cstddef>

// How a device takes part in configuration import and export. A plain device
// takes import blocks without a number and exports 250 segments of 1024
// bytes; a numbered device reports 0xFF after an erase, takes import blocks
// prefixed by their 16-bit number and exports 175 large segments of 2048
// bytes marked with segment count 0xFF.
struct SimTransferLayout {
  bool numbered = false;
  int exportSegments = 250;
  std::size_t exportSegmentBytes = 1024;

  static SimTransferLayout Plain() { return {}; }
  static SimTransferLayout LargeSegments() { return {true, 175, 2048}; }
  std::size_t imageBytes() const { return std::size_t(exportSegments) * exportSegmentBytes; }
};
