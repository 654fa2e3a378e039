/*
 * Assembles the SD MPEG-2 encoder blocks from the header's fields using one constexpr helper.
 * Video, audio and system are each built twice: a plain layout, and a channel layout that frames
 * the same bytes behind a leading channel byte. The Layout functions return the variant that the
 * page parameter selects. Transport and status come in one form only.
 */
#include "pages/encoder/SdEncoderBlocks.h"

namespace SdEncoderBlocks {

namespace {

// The channel byte starts at 1, the lowest channel the field accepts.
constexpr std::uint8_t kChannelOne[] = {1};
// The range 1–4 covers the 4-channel encoder; 0 is outside it.
constexpr WireField kChannelField[] = {
    {.name = "channel", .label = "Encoding Channel", .offset = 0, .minimum = 1, .maximum = 4}};
constexpr WireFrameBytes kChannel{.initial = kChannelOne, .fields = kChannelField};

constexpr WireField kVideoFields[] = {kVideoInput, kVideoMode,    kContent,      kGop,          kBrightness,
                                      kContrast,   kSaturation,   kHue,          kHeftContrast, kPbSaturation,
                                      kPrSaturation, kHeftBrightness, kPictureSize, kCodingKind, kProfile,
                                      kLevel,      kVideoKept};
constexpr WireField kAudioFields[] = {kLayer, kSampleRate, kAudioBitrate, kAudioMode, kAudioKept4, kAudioInput, kAudioKept6};
constexpr WireField kSystemFields[] = {kTotalBitrate, kProgramNumber, kPmtPid,       kVideoPid,    kAudioPid,
                                       kPcrPid,       kBitrateMode,   kInsertSdt,    kProviderName, kProgramName,
                                       kSystemKept};
constexpr WireField kTransportFields[] = {kTsId, kNetworkId, kIpInsertPort, kTransportKept};
constexpr WireField kStatusFields[] = {kStatusBitrate, kStatusLock};

// Builds a layout at compile time. Both variants of a block share one field list and one size;
// only the channel framing differs.
constexpr WireLayout Block(std::string_view name, std::string_view description, std::uint8_t read,
                           std::uint8_t write, std::size_t size, std::span<const WireField> fields, bool channel) {
  WireLayout layout{.name = name,
                    .description = description,
                    .readCommand = read,
                    .writeCommand = write,
                    .size = size,
                    .minimumLength = size,
                    .fields = fields};
  if (channel) {
    layout.request = kChannel;
    // Field offsets stay as declared, and recordOffset 1 shifts them past the channel byte. So
    // video byte 0 (the video input) follows the channel number.
    layout.recordOffset = 1;
    layout.writePrefix = kChannel;
  }
  return layout;
}

// Video, audio and system use the command pairs 0x60/0x61, 0x62/0x63 and 0x64/0x65. Their sizes,
// 25, 16 and 90, each equal the end of the block's last reserved field.
constexpr WireLayout kVideo = Block("SdEncoderVideo", "SD MPEG-2 encoder video block", 0x60, 0x61, 25, kVideoFields, false);
constexpr WireLayout kVideoChannel = Block("SdEncoderVideoChannel", "SD 4-channel encoder video block of one channel",
                                           0x60, 0x61, 25, kVideoFields, true);
constexpr WireLayout kAudio = Block("SdEncoderAudio", "SD MPEG-2 encoder audio block", 0x62, 0x63, 16, kAudioFields, false);
constexpr WireLayout kAudioChannel = Block("SdEncoderAudioChannel", "SD 4-channel encoder audio block of one channel",
                                           0x62, 0x63, 16, kAudioFields, true);
constexpr WireLayout kSystem = Block("SdEncoderSystem", "SD MPEG-2 encoder program identity", 0x64, 0x65, 90,
                                     kSystemFields, false);
constexpr WireLayout kSystemChannel = Block("SdEncoderSystemChannel", "SD 4-channel encoder program identity of one channel",
                                            0x64, 0x65, 90, kSystemFields, true);
// 134 bytes, because kTransportKept ends at 6 + 128.
constexpr WireLayout kTransport = Block("SdEncoderTransport", "SD 1-channel encoder TS ID, network id and IP insertion",
                                        0x33, 0x34, 134, kTransportFields, false);
// Written out directly rather than through Block, because it sets only a read command and has no
// channel variant.
constexpr WireLayout kStatus{.name = "SdEncoderStatus",
                             .description = "SD MPEG-2 encoder status: bitrate and lock",
                             .readCommand = 0x40,
                             .size = 13,
                             .minimumLength = 13,
                             .fields = kStatusFields};

}  // namespace

// Only p == kChannelParameter (2) selects the channel layout. Any other value, such as 0 or 1,
// gets the plain one; the same holds for the audio and system selectors.
const WireLayout& VideoLayout(int p) { return p == kChannelParameter ? kVideoChannel : kVideo; }
const WireLayout& AudioLayout(int p) { return p == kChannelParameter ? kAudioChannel : kAudio; }
const WireLayout& SystemLayout(int p) { return p == kChannelParameter ? kSystemChannel : kSystem; }
const WireLayout& TransportLayout() { return kTransport; }
const WireLayout& StatusLayout() { return kStatus; }

}  // namespace SdEncoderBlocks
