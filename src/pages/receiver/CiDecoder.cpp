/*
 * Defines three layouts over the same twelve decoder settings: the bare settings, the settings
 * read by channel 0-3 after a reply head, and a four-channel variant that puts a channel byte
 * before them. `ReadLists` reads the program names and the audio track count that follow the
 * settings in a read reply, for the page's lists.
 */
#include "pages/receiver/CiDecoder.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "wire/DvbText.h"

namespace CiDecoder {

namespace {

constexpr std::array<WireField, 12> kFields = {kProgram,  kVideoFormat, kScreenMode, kAspect,    kBrightness, kContrast,
                                               kSaturation, kAudioTrack, kAudioMode, kAc3Bypass, kVolume,     kReserved};
constexpr std::uint8_t kRequestBytes[] = {0};
// The read request is one byte, the channel 0-3, starting at 0.
constexpr WireField kRequestFields[] = {{.name = "channel", .label = "Channel", .offset = 0, .maximum = 3}};

constexpr WireLayout kSettings{.name = "DecoderSettings",
                               .description = "Decoder output settings of a CI receiver channel",
                               .size = kSettingsSize,
                               .minimumLength = kSettingsSize,
                               .fields = kFields};
// `recordOffset` skips the reply head, whose first two bytes are the program and audio counts used
// by `ReadLists`.
constexpr WireLayout kDecoder{.name = "CiDecoder",
                              .description = "Decoder settings read by channel, with program and audio counts",
                              .readCommand = kReadCommand,
                              .writeCommand = kWriteCommand,
                              .size = kSettingsSize,
                              .minimumLength = kSettingsSize,
                              .fields = kFields,
                              .request = {.initial = kRequestBytes, .fields = kRequestFields},
                              .recordOffset = kHeadSize};

// Every settings field moves one byte later to make room for the channel byte; only in this
// variant is volume capped at 100.
constexpr auto kChannelFields = [] {
  auto fields = JoinFields(std::array<WireField, 1>{kChannel}, ShiftFields(kFields, 1));
  for (auto& f : fields)
    if (f.name == kVolume.name) f.maximum = 100;
  return fields;
}();
constexpr WireLayout kChannelDecoder{.name = "Decoder4Channel",
                                     .description = "Decoder settings of one channel of the four-channel decoder (our design)",
                                     .readCommand = kReadCommand,
                                     .writeCommand = kWriteCommand,
                                     .size = 1 + kSettingsSize,
                                     .minimumLength = 1 + kSettingsSize,
                                     .fields = kChannelFields,
                                     .request = ReceiverChannel::kRequest,
                                     .recordOffset = kHeadSize};

}  // namespace

const WireLayout& ChannelLayout() { return kChannelDecoder; }

const WireLayout& SettingsLayout() { return kSettings; }
const WireLayout& Layout() { return kDecoder; }

// A tab position outside 0-3 asks for channel 0.
std::uint8_t ChannelRequest(int tabPosition) { return tabPosition >= 0 && tabPosition <= 3 ? std::uint8_t(tabPosition) : 0; }

std::optional<Lists> ReadLists(std::span<const std::uint8_t> p, std::size_t recordSize) {
  // Names follow the head and the settings; a reply too short to reach them yields nothing.
  if (p.size() < kHeadSize + recordSize) return std::nullopt;
  Lists lists;
  std::size_t at = kHeadSize + recordSize;
  // Each name is a length byte and its text. The loop stops after the count in byte 0 or at the
  // payload's end, and a length past the end is clamped to the bytes left.
  for (std::size_t i = 0; i < p[0] && at < p.size(); ++i) {
    const std::size_t length = std::min<std::size_t>(p[at], p.size() - at - 1);
    std::string name;
    DecodeDvbText(p.subspan(at + 1, length), length, name);
    char number[8];
    // Names are numbered from 1, e.g. the third becomes "03:" followed by its decoded text.
    std::snprintf(number, sizeof number, "%02zu:", i + 1);
    lists.programs.push_back(number + name);
    at += 1 + length;
  }
  // Audio entries are generated, not read: byte 1's count, capped at `kMaxAudioTracks`, gives
  // "Audio 01", "Audio 02" and so on.
  for (std::size_t i = 0; i < std::min<std::size_t>(p[1], kMaxAudioTracks); ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Audio %02zu", i + 1);
    lists.audio.emplace_back(text);
  }
  return lists;
}

}  // namespace CiDecoder
