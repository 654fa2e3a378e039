#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/receiver/ReceiverChannel.h"
#include "wire/WireLayout.h"

class WireRecord;

// The source of the CI receivers: the input type byte and the 191-byte
// source settings (tuner, IP input), read with 0x70 and written with 0x71,
// and the live source status (0x72).
namespace CiSource {

constexpr std::uint8_t kReadCommand = 0x70;
constexpr std::uint8_t kWriteCommand = 0x71;
constexpr std::uint8_t kStatusCommand = 0x72;
constexpr std::size_t kSettingsSize = 191;

enum InputType : std::uint32_t { kSatellite = 1, kCable = 2, kTerrestrial = 4 };
bool IsTunerType(std::uint32_t type);

inline constexpr NamedValue kInputTypes[] = {{1, "DVB-S/S2"}, {2, "DVB-C/DTMB"}, {4, "DVB-T/T2"}};
inline constexpr NamedValue kPolarisations[] = {{0, "Hor.(18V)"}, {1, "Ver.(13V)"}, {2, "Close"}};
inline constexpr NamedValue kQamModes[] = {{0, "16QAM"}, {1, "32QAM"}, {2, "64QAM"}, {3, "128QAM"}, {4, "256QAM"}};
inline constexpr NamedValue kStandards[] = {{0, "DVB-T"}, {1, "DVB-T2"}, {2, "DVB-C"}, {3, "Auto"}};
inline constexpr NamedValue kBandwidths[] = {{0, "1.7M"}, {1, "5M"}, {2, "6M"}, {3, "7M"}, {4, "8M"}, {5, "10M"}};
inline constexpr NamedValue kOnOff[] = {{0, "Off"}, {1, "On"}};
inline constexpr NamedValue kDiseqcPorts[] = {{0, "Close"}, {1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};
inline constexpr NamedValue kCastings[] = {{0, "Unicast"}, {1, "Multicast"}};

// Offsets inside the 191 settings bytes.
constexpr WireField kLnbFrequency{.name = "lnbFrequency", .label = "LNB Frequency", .offset = 0, .width = 4,
                                  .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz"};
constexpr WireField kFrequency{.name = "frequency", .label = "Frequency", .offset = 4, .width = 4,
                               .format = FieldFormat::kScaled, .decimals = 3, .unit = "MHz", .maximum = 99999999};
constexpr WireField kSymbolRate{.name = "symbolRate", .label = "Symbol", .offset = 8, .width = 2,
                                .format = FieldFormat::kScaled, .decimals = 3, .unit = "MS/s"};
// Byte 10: polarisation (satellite), QAM mode (cable), standard (terrestrial).
constexpr WireField kMode{.name = "mode", .label = "Polarization/QAM/Input Type", .offset = 10};
// Byte 11: 22 kHz tone (satellite), bandwidth (terrestrial).
constexpr WireField kOption{.name = "option", .label = "22KHz/Bandwidth", .offset = 11};
constexpr WireField kDiseqc{.name = "diseqc", .label = "DiSEqC", .offset = 12, .format = FieldFormat::kList,
                            .values = kDiseqcPorts};
constexpr WireField kReserved13{.name = "reserved13", .label = "Reserved", .offset = 13, .width = 32,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kInputIp{.name = "inputIp", .label = "Input IP", .offset = 45, .width = 4,
                             .format = FieldFormat::kIpv4};
constexpr WireField kInputPort{.name = "inputPort", .label = "Input Port", .offset = 49, .width = 2};
// Sent back exactly as read: what these bytes mean, and in which order the
// device wants them, is not known, so nothing converts them.
constexpr WireField kReserved51{.name = "reserved51", .label = "Reserved", .offset = 51, .width = 4,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kAddressText1{.name = "addressText1", .label = "Address text", .offset = 55, .width = 32,
                                  .format = FieldFormat::kText};
constexpr WireField kAddressText2{.name = "addressText2", .label = "Address text", .offset = 87, .width = 40,
                                  .format = FieldFormat::kText};
constexpr WireField kCasting{.name = "casting", .label = "Unicast/Multicast", .offset = 127,
                             .format = FieldFormat::kList, .values = kCastings};
constexpr WireField kReserved128{.name = "reserved128", .label = "Reserved", .offset = 128, .width = 63,
                                 .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

inline constexpr std::array<WireField, 13> kSettingsFields = {
    kLnbFrequency, kFrequency,  kSymbolRate,   kMode,         kOption,  kDiseqc,     kReserved13,
    kInputIp,      kInputPort,  kReserved51,   kAddressText1, kAddressText2, kCasting};

constexpr WireField kInputType{.name = "inputType", .label = "Input type", .offset = 0, .format = FieldFormat::kList,
                               .values = kInputTypes};

// The settings on their own (191 bytes).
const WireLayout& SettingsLayout();
// 0x70/0x71: the type byte, then the settings as a tail: a reply of 191
// bytes or less carries no settings.
const WireLayout& Layout();
// The settings' field inside the source layout (shifted by the type byte).
const WireField& SourceField(const WireField& settingsField);

// The settings' field inside any layout that embeds them (found by name).
const WireField& FieldIn(const WireLayout& layout, const WireField& field);

// What "Set" sends: the type byte and the settings for a tuner type (192
// bytes), the settings alone for any other type (191). A channel's record
// goes whole.
std::vector<std::uint8_t> EncodeWrite(const WireRecord& source);

// One channel of the four-channel receivers (our design): 0x70 asks for a
// channel numbered 1-4 and is answered with the channel's status (9 bytes:
// lock flags, quality in 0.01 %, level in 0.01 dB signed, output bitrate in
// kbit/s), then the record: the channel number, the input type and the 191
// settings bytes; 0x71 writes the record.
constexpr std::size_t kChannelStatusSize = 9;
constexpr WireField kChannel = ReceiverChannel::kField;
const WireLayout& ChannelLayout();
const WireLayout& ChannelStatusLayout();
struct ChannelStatus {
  bool locked = false;
  std::uint16_t qualityHundredths = 0;
  std::int16_t levelHundredths = 0;
  std::uint32_t kbps = 0;
};
// Nothing for a payload shorter than the status.
std::optional<ChannelStatus> ReadChannelStatus(std::span<const std::uint8_t> payload);
// One line for the source of a channel's record: the input type's name, its
// frequency, the symbol rate where the type has one, and the lock
// ("DVB-S/S2, 11040.000 MHz, 27.500 MS/s, Lock"); "No tuner input" for
// another type.
std::string ChannelSourceText(const WireRecord& channel, bool locked);

// The source status (0x72, get-only): input type, program count, bitrate
// (kbit/s), flags, quality, strength, level in 0.01 dB (signed); then the
// status word at 40 and the CAM names from 45 and 70 as the tail.
const WireLayout& StatusLayout();

struct Status {
  std::uint8_t inputType = 0;
  int programs = 0;
  std::uint32_t kbps = 0;
  std::uint8_t flags = 0;
  int quality = 0;
  int strength = 0;  // cable: strength; satellite: 1 = quality in percent
  std::int32_t levelHundredths = 0;
  std::optional<std::uint32_t> statusWord;
  std::optional<std::string> cam1, cam2;  // raw name bytes, nothing when the reply stops before them
};
// Nothing for a payload shorter than 13 bytes. A CAM name ends at a zero, at
// the next name's place or at the end of the payload.
std::optional<Status> ReadStatus(std::span<const std::uint8_t> payload);

}  // namespace CiSource
