/*
 * Builds the wire layouts of the CI receivers' source and decodes their status replies. The same
 * 191 settings fields are placed three ways: on their own, after a one-byte input type
 * (0x70/0x71), and after a channel byte and the type (the four-channel form, whose reply has a
 * 9-byte status before it). Callers find a settings field in whichever layout they hold through
 * FieldIn, which matches by name. EncodeWrite and ChannelSourceText work on records of those
 * layouts, and ReadStatus and ReadChannelStatus decode the raw 0x72 and four-channel status bytes
 * by fixed offsets.
 */
#include "pages/receiver/CiSource.h"

#include <algorithm>

#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace CiSource {

namespace {

constexpr std::size_t kCam1At = 45;
constexpr std::size_t kCam2At = 70;
constexpr std::size_t kCamNameSize = 25;

// Each settings field moves up one byte to make room for the input type at 0. For example,
// frequency goes from 4 to 5.
constexpr auto kSourceTail = ShiftFields(kSettingsFields, 1);
constexpr auto kSourceFields = JoinFields(std::array<WireField, 1>{kInputType}, kSourceTail);
constexpr WireLayout kSettings{.name = "CiSourceSettings",
                               .description = "Tuner and IP input settings of a CI receiver",
                               .size = kSettingsSize,
                               .minimumLength = kSettingsSize,
                               .fields = kSettingsFields};
// A minimum length of 1 accepts a reply carrying only the type byte; the settings are an optional
// tail up to 192 bytes.
constexpr WireLayout kSource{.name = "CiSource",
                             .description = "Input type and source settings of a CI receiver",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = 1 + kSettingsSize,
                             .minimumLength = 1,
                             .fields = kSourceFields};

constexpr NamedValue kFlagNames[] = {{0x01, "status"}, {0x02, "asiLock"}, {0x04, "tunerLock"}, {0x08, "ipLock"},
                                     {0x40, "cam1"},   {0x80, "cam2"}};
constexpr WireField kStatusFields[] = {
    {.name = "inputType", .label = "Input type", .offset = 0},
    {.name = "programs", .label = "Program Count", .offset = 1},
    {.name = "bitrate", .label = "BitRate", .offset = 2, .width = 4, .format = FieldFormat::kScaled, .decimals = 3,
     .unit = "Mbps"},
    {.name = "flags", .label = "Flags", .offset = 6, .format = FieldFormat::kFlags, .values = kFlagNames},
    {.name = "quality", .label = "Signal quality", .offset = 7, .unit = "%"},
    {.name = "strength", .label = "Signal strength", .offset = 8},
    {.name = "level", .label = "Level (0.01 dB, signed)", .offset = 9, .width = 4, .format = FieldFormat::kHex},
    {.name = "reserved13", .label = "Reserved", .offset = 13, .width = 27, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "statusWord", .label = "Status word", .offset = 40, .width = 4, .format = FieldFormat::kHex},
    {.name = "cam1", .label = "Slot-1", .offset = kCam1At, .width = kCamNameSize, .format = FieldFormat::kText},
    {.name = "cam2", .label = "Slot-2", .offset = kCam2At, .width = kCamNameSize, .format = FieldFormat::kText}};
// Thirteen bytes cover everything up to the 4-byte level at 9-12; the status word and CAM names
// are read only when the reply reaches them.
constexpr WireLayout kStatus{.name = "CiSourceStatus",
                             .description = "Live status of a CI receiver's source",
                             .readCommand = kStatusCommand,
                             .size = kCam2At + kCamNameSize,
                             .minimumLength = 13,
                             .fields = kStatusFields};

// Channel byte at 0, type at 1, settings from 2: 193 bytes, read after the 9 status bytes that
// recordOffset skips.
constexpr auto kChannelFields =
    JoinFields(std::array<WireField, 2>{kChannel, ShiftField(kInputType, 1)}, ShiftFields(kSettingsFields, 2));
constexpr WireLayout kChannelSource{.name = "CiChannelSource",
                                    .description = "Input type and source settings of one channel of the four-channel CI receivers (our design)",
                                    .readCommand = kReadCommand,
                                    .writeCommand = kWriteCommand,
                                    .size = 2 + kSettingsSize,
                                    .minimumLength = 2 + kSettingsSize,
                                    .fields = kChannelFields,
                                    .request = ReceiverChannel::kRequest,
                                    .recordOffset = kChannelStatusSize};
constexpr WireField kChannelStatusFields[] = {
    {.name = "lock", .label = "Lock", .offset = 0, .format = FieldFormat::kFlags, .values = kFlagNames},
    {.name = "quality", .label = "Signal Quality (0.01 %)", .offset = 1, .width = 2},
    {.name = "level", .label = "Level (0.01 dB, signed)", .offset = 3, .width = 2, .format = FieldFormat::kHex},
    {.name = "bitrate", .label = "Output Bitrate(Kbps)", .offset = 5, .width = 4}};
constexpr WireLayout kChannelStatus{.name = "CiChannelStatus",
                                    .description = "Status block before a channel's record in the four-channel CI receivers' 0x70 reply (our design)",
                                    .size = kChannelStatusSize,
                                    .minimumLength = kChannelStatusSize,
                                    .fields = kChannelStatusFields};

// Returns nothing when the payload ends at or before `from`. Otherwise it takes the bytes from
// `from` up to the first zero, stopping at `end` or at the end of the payload, whichever comes
// first. For example, a 50-byte payload gives cam1 bytes 45-49 and no cam2.
std::optional<std::string> Name(std::span<const std::uint8_t> p, std::size_t from, std::size_t end) {
  if (p.size() <= from) return std::nullopt;
  const auto last = p.begin() + std::ptrdiff_t(std::min(end, p.size()));
  const auto stop = std::find(p.begin() + std::ptrdiff_t(from), last, std::uint8_t(0));
  return std::string(p.begin() + std::ptrdiff_t(from), stop);
}

}  // namespace

bool IsTunerType(std::uint32_t type) { return type == kSatellite || type == kCable || type == kTerrestrial; }

const WireLayout& SettingsLayout() { return kSettings; }
const WireLayout& Layout() { return kSource; }
const WireLayout& StatusLayout() { return kStatus; }

const WireLayout& ChannelLayout() { return kChannelSource; }
const WireLayout& ChannelStatusLayout() { return kChannelStatus; }

// Both lookups dereference the name match, so the layout must contain a field with the given
// field's name.
const WireField& SourceField(const WireField& settingsField) { return FieldIn(kSource, settingsField); }
const WireField& FieldIn(const WireLayout& layout, const WireField& field) { return *layout.FindField(field.name); }

std::vector<std::uint8_t> EncodeWrite(const WireRecord& source) {
  std::vector<std::uint8_t> out = source.Encode();
  // Compared by address, so only records of the 0x70/0x71 layout lose their type byte. For
  // example, type 1 sends 192 bytes, while type 0 sends the 191 settings bytes. Channel records
  // are sent whole.
  if (&source.layout() == &kSource && !IsTunerType(source.Get(kInputType))) out.erase(out.begin());
  return out;
}

std::optional<ChannelStatus> ReadChannelStatus(std::span<const std::uint8_t> p) {
  if (p.size() < kChannelStatusSize) return std::nullopt;
  ChannelStatus s;
  // Lock is the 0x04 (tunerLock) bit of the flags byte.
  s.locked = p[0] & 0x04;
  s.qualityHundredths = std::uint16_t(p[1] | (p[2] << 8));
  // The 16-bit value is reinterpreted as signed: bytes 0x18, 0xFC give 0xFC18, which is -1000, or
  // -10.00 dB.
  s.levelHundredths = std::int16_t(std::uint16_t(p[3] | (p[4] << 8)));
  // The top byte is widened before the 24-bit shift, because shifting an int-promoted byte of 0x80
  // or more that far would overflow int.
  s.kbps = std::uint32_t(p[5] | (p[6] << 8) | (p[7] << 16) | (std::uint32_t(p[8]) << 24));
  return s;
}

std::string ChannelSourceText(const WireRecord& channel, bool locked) {
  const WireLayout& layout = channel.layout();
  // Fields are looked up by name so the same text comes from a record of either the 0x70 layout or
  // the channel layout.
  const std::uint32_t type = channel.Get(FieldIn(layout, kInputType));
  if (!IsTunerType(type)) return "No tuner input";
  std::string text = FormatFieldValue(kInputType, type);
  const auto add = [&](const WireField& field) {
    const WireField& at = FieldIn(layout, field);
    text += ", " + FormatFieldValueWithUnit(at, channel.Get(at));
  };
  add(kFrequency);
  // Terrestrial input has no symbol rate, so its line is the type, the frequency and the lock.
  if (type != kTerrestrial) add(kSymbolRate);
  return text + (locked ? ", Lock" : ", No lock");
}

std::optional<Status> ReadStatus(std::span<const std::uint8_t> p) {
  if (p.size() < kStatus.minimumLength) return std::nullopt;
  Status s;
  s.inputType = p[0];
  s.programs = p[1];
  s.kbps = std::uint32_t(p[2] | (p[3] << 8) | (p[4] << 16) | (std::uint32_t(p[5]) << 24));
  s.flags = p[6];
  s.quality = p[7];
  s.strength = p[8];
  // The four little-endian bytes are read as a signed 32-bit level in hundredths of a dB.
  s.levelHundredths = std::int32_t(std::uint32_t(p[9] | (p[10] << 8) | (p[11] << 16) | (std::uint32_t(p[12]) << 24)));
  // The status word is filled only when the reply reaches byte 43; a shorter reply leaves it
  // empty.
  if (p.size() >= 44) s.statusWord = std::uint32_t(p[40] | (p[41] << 8) | (p[42] << 16) | (std::uint32_t(p[43]) << 24));
  s.cam1 = Name(p, kCam1At, kCam2At);
  s.cam2 = Name(p, kCam2At, kCam2At + kCamNameSize);
  return s;
}

}  // namespace CiSource
