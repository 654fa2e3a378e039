#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/receiver/ReceiverChannel.h"
#include "wire/WireLayout.h"

// The decoder of the single-channel CI receiver: 0x73 reads a channel's
// settings (request: the channel, 0 for "Channel 1"), replying with the
// number of programs, the number of audio tracks, the 75-byte decoder
// settings and then the program names (a length byte and that many bytes
// each); 0x74 writes the 75 bytes.
namespace CiDecoder {

constexpr std::uint8_t kReadCommand = 0x73;
constexpr std::uint8_t kWriteCommand = 0x74;
constexpr std::size_t kSettingsSize = 75;
constexpr std::size_t kHeadSize = 2;
constexpr std::size_t kMaxAudioTracks = 32;

inline constexpr NamedValue kVideoFormats[] = {{0, "480i"},         {1, "576i"},          {2, "480p"},
                                               {3, "576p"},         {4, "1280*720*50p"},  {5, "1280*720*60p"},
                                               {6, "1920*1080*50i"}, {7, "1920*1080*60i"}, {8, "1920*1080*50p"},
                                               {9, "1920*1080*60p"}};
inline constexpr NamedValue kScreenModes[] = {{0, "4X3"}, {1, "16X9"}};
inline constexpr NamedValue kAspects[] = {{0, "Normal"}, {1, "Pan Scan"}, {2, "Letter Box"}};
inline constexpr NamedValue kAudioModes[] = {{0, "MONO"}, {1, "LEFT"}, {2, "RIGHT"}, {3, "STEREO"}};
inline constexpr NamedValue kOffOn[] = {{0, "OFF"}, {1, "ON"}};

constexpr WireField kProgram{.name = "program", .label = "Program", .offset = 0};
constexpr WireField kVideoFormat{.name = "videoFormat", .label = "Video Pixel", .offset = 1,
                                 .format = FieldFormat::kList, .values = kVideoFormats};
constexpr WireField kScreenMode{.name = "screenMode", .label = "Screen Mode", .offset = 2,
                                .format = FieldFormat::kList, .values = kScreenModes};
constexpr WireField kAspect{.name = "aspect", .label = "Aspect", .offset = 3, .format = FieldFormat::kList,
                            .values = kAspects};
constexpr WireField kBrightness{.name = "brightness", .label = "Brightness", .offset = 4, .maximum = 100};
constexpr WireField kContrast{.name = "contrast", .label = "Contrast", .offset = 5, .maximum = 100};
constexpr WireField kSaturation{.name = "saturation", .label = "Saturaton", .offset = 6, .maximum = 100};
constexpr WireField kAudioTrack{.name = "audioTrack", .label = "Audio Channel", .offset = 7};
constexpr WireField kAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = 8, .format = FieldFormat::kList,
                               .values = kAudioModes};
constexpr WireField kAc3Bypass{.name = "ac3Bypass", .label = "AC3 Bypass", .offset = 9, .format = FieldFormat::kList,
                               .values = kOffOn};
constexpr WireField kVolume{.name = "volume", .label = "Volume", .offset = 10, .maximum = 127};
constexpr WireField kReserved{.name = "reserved", .label = "Reserved", .offset = 11, .width = 64,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// The 75 bytes on their own.
const WireLayout& SettingsLayout();
// 0x73/0x74 with the channel request and the two counts before the record.
const WireLayout& Layout();

// The channel a "Get" asks for: the tab position, positions above 3 as 0.
std::uint8_t ChannelRequest(int tabPosition);

// The four-channel decoder (our design): 0x73 asks for a channel numbered
// 1-4 and is answered with the two counts, then the channel number and its
// 75-byte settings (76 bytes, the record), then the program names; 0x74
// writes the 76-byte record and is answered with the channel number. Its
// volume goes up to 100.
constexpr WireField kChannel = ReceiverChannel::kField;
const WireLayout& ChannelLayout();

struct Lists {
  std::vector<std::string> programs;  // "01:A", at most the reply's count, names inside the payload
  std::vector<std::string> audio;     // "Audio 01", at most 32
};
// The program and audio lists of a 0x73 reply whose record (after the two
// counts) is `recordSize` bytes; nothing when the reply stops inside it.
std::optional<Lists> ReadLists(std::span<const std::uint8_t> payload, std::size_t recordSize = kSettingsSize);

}  // namespace CiDecoder
