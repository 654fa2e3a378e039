#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/SimTransferLayout.h"

// The device's configuration flash as the transfer codes see it: erased to
// 0xFF, written by import blocks of 1024 bytes (block n at offset (n-1)*1024)
// and read back by export segments. Until first touched it holds a fixed
// pattern, so a fresh device exports something recognisable without every
// device of a large simulation carrying its image.
class SimConfigImage {
 public:
  static constexpr std::size_t kBlockBytes = 1024;

  struct ImportResult {
    int block = 0;        // block number written; 0 when nothing was stored
    bool beyondImage = false;
  };

  explicit SimConfigImage(SimTransferLayout layout = {}, std::uint32_t patternSeed = 0);

  const SimTransferLayout& layout() const { return layout_; }
  void Erase();
  // One import frame. Numbered: the payload starts with the 16-bit big-endian
  // block number. Plain: the segment number carries the block number's low 8
  // bits; the block is the next one after the previous block with those bits
  // (blocks of 0xFF are skipped by the sender, so gaps occur). An erase, or a
  // block 1 whose segment count differs from the previous frame's (the sender
  // marks its first block with count + 1), starts a new import.
  ImportResult Import(std::uint8_t segmentNumber, std::uint8_t segmentCount, std::span<const std::uint8_t> payload);
  // Export segment `segment` (1-based); nothing when out of range.
  std::optional<std::vector<std::uint8_t>> ExportSegment(int segment);

  std::vector<std::uint8_t> Bytes();
  // Replaces the image; shorter input is padded with 0xFF, longer is cut.
  void Assign(std::span<const std::uint8_t> bytes);

 private:
  void Materialize();

  SimTransferLayout layout_;
  std::uint32_t patternSeed_;
  std::vector<std::uint8_t> bytes_;  // empty until first touched
  int lastBlock_ = 0;
  int lastCount_ = -1;  // segment count of the previous plain import frame; -1 after an erase
};
