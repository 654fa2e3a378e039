/*
 * Builds the wire layouts for the two-channel frames and the TS ID block from the fields declared
 * in the header, and hands them out by reference. Each pair layout puts a frame head before two
 * fixed-size records that share one field list, and that same head is both the read request and
 * the write prefix. FrameHead fills the head's single "first" field with the channel index k. A
 * caller therefore picks a layout, calls FrameHead with k, and sends the result ahead of a read or
 * a write.
 */
#include "pages/encoder/SdChannelRecords.h"

#include "wire/WireFrameRecord.h"

namespace SdChannelRecords {

namespace {

// Listed in offset order. The last entry, kKept94, ends at 94 + 32 = 126, which is kRecordSize.
constexpr WireField kRecordFields[] = {
    kProgramNumber, kPmtPid,     kVideoPid,    kPcrPid,    kEnable,       kPixel,       kGop,
    kBrightness,    kContrast,   kSaturation,  kHue,       kKept15,       kPictureSize, kVideoBitrate,
    kRateControl,   kAudioPid,   kAudioType,   kSampleRate, kAudioBitrate, kAudioMode,  kSdtInsert,
    kProviderName,  kProgramName, kKept94};
// Named offsets stop at kHScrambling at 126, while the stride is 149, so each record holds bytes
// that no field names.
constexpr WireField kH264Fields[] = {
    kHProgramNumber, kHPmtPid,      kHVideoPid,     kHPcrPid,       kHAudioPid,   kHEnable,     kHPixel,
    kHEncoding,      kHVideoBitrate, kHRateControl, kHFrameFormat,  kHFrameRate,  kHProfile,    kHLevel,
    kHWidth,         kHHeight,      kHGop,          kHIdrInterval,  kHAspect,     kHInput,      kHAudioEncoding,
    kHSampleRate,    kHAudioBitrate, kHAudioMode,   kHSdtInsert,    kHProviderName, kHProgramName, kHEcmPid1,
    kHEcmPid2,       kHEcmPid3,     kHEcmPid4,      kHScrambling};

// One array of at most two records at stride kRecordSize. Counted from the layout's recordOffset,
// channels[0] covers bytes 0–125 and channels[1] covers bytes 126–251.
constexpr WireRecordArray kChannels[] = {
    {.name = "channels", .offset = 0, .stride = kRecordSize, .maxCount = 2, .fields = kRecordFields}};
constexpr WireRecordArray kH264Channels[] = {
    {.name = "channels", .offset = 0, .stride = kH264RecordSize, .maxCount = 2, .fields = kH264Fields}};

constexpr std::uint8_t kPairHeadBytes[kPairHead] = {};
// The channel index sits in the head's last byte, offset 2 of 3. A maximum of 6 lets k be 0, 2, 4
// or 6: the first channel of each pair out of eight.
constexpr WireField kPairFirst[] = {{.name = "first", .label = "First channel of the frame (0, 2, 4, 6)",
                                     .offset = 2, .maximum = 6}};
constexpr WireFrameBytes kPairFrame{.initial = kPairHeadBytes, .fields = kPairFirst};

constexpr std::uint8_t kH264HeadBytes[kH264PairHead] = {};
// Offset 8 is the last of the nine head bytes. The cap kMaxChannels - 2 = 14 keeps channel k + 1
// at 15 or below.
constexpr WireField kH264First[] = {{.name = "first", .label = "First channel of the frame (0, 2, .., 14)",
                                     .offset = 8, .maximum = kMaxChannels - 2}};
constexpr WireFrameBytes kH264Frame{.initial = kH264HeadBytes, .fields = kH264First};

// size and minimumLength cover only the two records (2 × 126 = 252). The three head bytes come
// before them and are skipped through recordOffset.
constexpr WireLayout kPair{.name = "SdChannelPair",
                           .description = "SD 4/8-channel encoder: the settings of channels k and k + 1",
                           .readCommand = 0x60,
                           .writeCommand = 0x61,
                           .size = 2 * kRecordSize,
                           .minimumLength = 2 * kRecordSize,
                           .arrays = kChannels,
                           .request = kPairFrame,
                           .recordOffset = kPairHead,
                           .writePrefix = kPairFrame};
constexpr WireLayout kH264Pair{.name = "SdH264ChannelPair",
                               .description = "SD MPEG-2/H.264 encoder: the settings of channels k and k + 1",
                               .readCommand = 0x60,
                               .writeCommand = 0x61,
                               .size = 2 * kH264RecordSize,
                               .minimumLength = 2 * kH264RecordSize,
                               .arrays = kH264Channels,
                               .request = kH264Frame,
                               .recordOffset = kH264PairHead,
                               .writePrefix = kH264Frame};

// Covers bytes 4 to 133, so kTsId, kNetworkId and this field together fill all 134 bytes of the
// block.
constexpr WireField kTsKept{.name = "kept4", .label = "Reserved", .offset = 4, .width = 130,
                            .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kTsFields[] = {kTsId, kNetworkId, kTsKept};
// The read names the frame the way the channel reads do: nine zero bytes.
constexpr WireFrameBytes kTsRequest{.initial = kH264HeadBytes};
// Unlike the pair layouts, it sets neither arrays nor writePrefix, so it is not a layout to pass
// to Channels.
constexpr WireLayout kTsIdBlock{.name = "EncoderTsIdBlock",
                                .description = "SD 1-channel M28 encoder: TS ID and original network id",
                                .readCommand = 0x33,
                                .writeCommand = 0x34,
                                .size = 134,
                                .minimumLength = 134,
                                .fields = kTsFields,
                                .request = kTsRequest};

}  // namespace

const WireLayout& PairLayout() { return kPair; }
const WireLayout& H264PairLayout() { return kH264Pair; }
const WireLayout& TsIdLayout() { return kTsIdBlock; }
// Returns arrays[0] without a check, so pairLayout must carry at least one array.
const WireRecordArray& Channels(const WireLayout& pairLayout) { return pairLayout.arrays[0]; }

// For PairLayout with k = 4, the head is the three bytes 0, 0, 4. For H264PairLayout, k lands at
// offset 8 and the other eight head bytes, including the count at kH264CountOffset, are not
// written here.
std::vector<std::uint8_t> FrameHead(const WireLayout& pairLayout, std::size_t k) {
  WireFrameRecord head(pairLayout.request);
  // fields[0] is the one "first" field of each pair request, and Set receives k unchanged.
  head.Set(pairLayout.request.fields[0], k);
  // Copies the record's bytes into a vector the caller owns.
  return {head.bytes().begin(), head.bytes().end()};
}

}  // namespace SdChannelRecords
