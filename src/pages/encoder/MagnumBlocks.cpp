/*
 * Builds the three channel-pair layouts from the field tables in MagnumBlocks.h. Pair gives all
 * three the same shape: a one-byte pair number in the request and in front of every write,
 * followed by two records side by side. The three accessors return the finished constants.
 */
#include "pages/encoder/MagnumBlocks.h"

namespace MagnumBlocks {

namespace {

constexpr WireField kVideoFields[] = {kEnable, kVideoStandard, kEncoding, kRescaler, kRateControl,
                                      kGop,    kAspect,        kVideoBitrate, kVideoKept};
constexpr WireField kAudioFields[] = {kAudioType, kSampleRate, kAudioBitrate, kAudioMode, kAudioKept};
constexpr WireField kSystemFields[] = {kServiceId, kPmtPid,       kVideoPid,     kAudioPid,
                                       kPcrPid,    kSystemKept10, kProviderName, kProgramName, kSystemKept76};

// maxCount 2 gives one record per channel of the pair: channels[0] at offset 0 and channels[1] one
// stride later.
constexpr WireRecordArray kVideoChannels[] = {
    {.name = "channels", .offset = 0, .stride = kVideoSize, .maxCount = 2, .fields = kVideoFields}};
constexpr WireRecordArray kAudioChannels[] = {
    {.name = "channels", .offset = 0, .stride = kAudioSize, .maxCount = 2, .fields = kAudioFields}};
constexpr WireRecordArray kSystemChannels[] = {
    {.name = "channels", .offset = 0, .stride = kSystemSize, .maxCount = 2, .fields = kSystemFields}};

// The pair byte starts at 0, so a request built from kPair alone asks for channels 1-2.
constexpr std::uint8_t kFirstPair[] = {0};
// The maximum kMaxPairs - 1 = 3 limits the pair byte to 0-3, covering channels 1-8.
constexpr WireField kPairField[] = {
    {.name = "pair", .label = "Channel pair (0 = channels 1-2)", .offset = 0, .maximum = kMaxPairs - 1}};
constexpr WireFrameBytes kPair{.initial = kFirstPair, .fields = kPairField};

// The size and minimumLength are both two records: 64 bytes for video, 32 for audio and 192 for
// system. recordOffset 1 places the records after the pair byte, so channels[1] of the video pair
// begins at payload byte 33.
constexpr WireLayout Pair(std::string_view name, std::string_view description, std::uint8_t read,
                          std::uint8_t write, std::size_t recordSize, std::span<const WireRecordArray> channels) {
  return WireLayout{.name = name,
                    .description = description,
                    .readCommand = read,
                    .writeCommand = write,
                    .size = 2 * recordSize,
                    .minimumLength = 2 * recordSize,
                    .arrays = channels,
                    .request = kPair,
                    .recordOffset = 1,
                    .writePrefix = kPair};
}

constexpr WireLayout kVideo = Pair("MagnumVideoPair", "Magnum encoder video settings of a channel pair (our design)",
                                   0x60, 0x61, kVideoSize, kVideoChannels);
constexpr WireLayout kAudio = Pair("MagnumAudioPair", "Magnum encoder audio settings of a channel pair (our design)",
                                   0x62, 0x63, kAudioSize, kAudioChannels);
constexpr WireLayout kSystem = Pair("MagnumSystemPair",
                                    "Magnum encoder program identity of a channel pair (our design)", 0x64, 0x65,
                                    kSystemSize, kSystemChannels);

}  // namespace

const WireLayout& VideoLayout() { return kVideo; }
const WireLayout& AudioLayout() { return kAudio; }
const WireLayout& SystemLayout() { return kSystem; }
}  // namespace MagnumBlocks
