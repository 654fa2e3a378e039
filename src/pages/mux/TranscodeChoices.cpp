#include "pages/mux/TranscodeChoices.h"

namespace TranscodeChoices {

namespace {

struct ByType {
  std::uint8_t type;
  Range range;
};

// MPEG-1/2 video: the three MPEG-2 choices; H.264: the three H.264 ones.
constexpr ByType kVideo[] = {{1, {0, 3}}, {2, {0, 3}}, {27, {3, 6}}};
// MPEG-1 audio: un-mux, pass, MPEG1; MPEG-2: un-mux, pass; AAC; AC-3.
constexpr ByType kAudio[] = {{3, {0, 3}}, {4, {3, 5}}, {15, {5, 7}}, {6, {7, 9}}, {0x81, {7, 9}}};

template <std::size_t N>
Range Find(const ByType (&table)[N], std::uint8_t type) {
  for (const ByType& entry : table)
    if (entry.type == type) return entry.range;
  return {0, 0};
}

}  // namespace

Range VideoFor(std::uint8_t streamType) { return Find(kVideo, streamType); }
Range AudioFor(std::uint8_t streamType) { return Find(kAudio, streamType); }
bool IsVideo(std::uint8_t streamType) { return streamType == 1 || streamType == 2 || streamType == 27 || streamType == 0x10; }
bool IsAudio(std::uint8_t streamType) {
  return streamType == 3 || streamType == 4 || streamType == 15 || streamType == 6 || streamType == 0x81;
}

}  // namespace TranscodeChoices
