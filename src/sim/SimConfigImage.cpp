/*
 * Keeps a device's configuration image in memory and creates it only when needed. Materialize
 * fills an untouched image with a pattern derived from the seed the first time an import, an
 * export or Bytes needs it; Erase and Assign fill it with 0xFF directly. Import turns each frame
 * into a 1024-byte block, either from an explicit number or by following lastBlock_ and lastCount_
 * from frame to frame, so plain frames must arrive in order. ExportSegment cuts fixed-size
 * segments out of the same bytes.
 */
#include "sim/SimConfigImage.h"

#include <algorithm>

SimConfigImage::SimConfigImage(SimTransferLayout layout, std::uint32_t patternSeed)
    : layout_(layout), patternSeed_(patternSeed) {}

void SimConfigImage::Materialize() {
  if (!bytes_.empty()) return;
  bytes_.resize(layout_.imageBytes());
  // The seed is mixed by a multiplication. The +1 keeps seed 0 from starting the generator at 0.
  std::uint32_t x = patternSeed_ * 2654435761u + 1;
  for (auto& b : bytes_) {
    // A linear congruential step. The top byte is kept, since the high bits of such a generator
    // vary more than the low ones.
    x = x * 1664525u + 1013904223u;
    b = std::uint8_t(x >> 24);
  }
}

void SimConfigImage::Erase() {
  // Resets the block tracking, so the next plain frame counts from block 1.
  bytes_.assign(layout_.imageBytes(), 0xFF);
  lastBlock_ = 0;
  lastCount_ = -1;
}

SimConfigImage::ImportResult SimConfigImage::Import(std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                                    std::span<const std::uint8_t> payload) {
  int block = 0;
  std::span<const std::uint8_t> data = payload;
  if (layout_.numbered) {
    if (payload.size() < 2) return {};
    block = (payload[0] << 8) | payload[1];
    data = payload.subspan(2);
    // Block 0 is refused without touching lastBlock_.
    if (block == 0) return {};
  } else {
    // A block 1 frame with a changed segment count starts a new import from block 0.
    if (segmentNumber == 1 && lastCount_ != -1 && segmentCount != lastCount_) lastBlock_ = 0;
    lastCount_ = segmentCount;
    // Block numbers fit the 16 bits of the numbered form; beyond that the
    // frames cannot belong to one import.
    if (lastBlock_ >= 0xFFFF) lastBlock_ = 0;
    block = lastBlock_ + 1;
    while ((block & 0xFF) != segmentNumber) ++block;
  }
  lastBlock_ = block;
  // Block n starts at (n-1)*1024, so block 3 starts at 2048.
  const std::size_t offset = std::size_t(block - 1) * kBlockBytes;
  // lastBlock_ is already updated, so the plain sequence keeps counting past the end of the image.
  if (offset >= layout_.imageBytes()) return {0, true};
  Materialize();
  // Copies at most one block and never past the image's end. Short data leaves the rest of the
  // block as it was.
  const std::size_t width = std::min({data.size(), kBlockBytes, bytes_.size() - offset});
  std::copy_n(data.begin(), width, bytes_.begin() + std::ptrdiff_t(offset));
  return {block, false};
}

std::optional<std::vector<std::uint8_t>> SimConfigImage::ExportSegment(int segment) {
  if (segment < 1 || segment > layout_.exportSegments) return std::nullopt;
  Materialize();
  // Segment n starts at (n-1) times the export segment size.
  const std::size_t offset = std::size_t(segment - 1) * layout_.exportSegmentBytes;
  return std::vector<std::uint8_t>(bytes_.begin() + std::ptrdiff_t(offset),
                                   bytes_.begin() + std::ptrdiff_t(offset + layout_.exportSegmentBytes));
}

std::vector<std::uint8_t> SimConfigImage::Bytes() {
  Materialize();
  // Returns a copy of the image.
  return bytes_;
}

void SimConfigImage::Assign(std::span<const std::uint8_t> bytes) {
  // Because bytes_ is now non-empty, a later Materialize keeps these bytes instead of writing the
  // pattern.
  bytes_.assign(layout_.imageBytes(), 0xFF);
  std::copy_n(bytes.begin(), std::min(bytes.size(), bytes_.size()), bytes_.begin());
}
