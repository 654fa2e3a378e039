/*
 * Decodes the signal monitor replies of the satellite receivers into per-channel readings. The
 * page parameter picks one of three fixed layouts, and Read checks the payload length against it.
 * ReadGroups then decodes the four- and eight-channel replies of five-byte groups, and ReadSixteen
 * decodes the sixteen-channel reply of six-byte entries. The level type from the reply header
 * decides whether levels show in dB or percent and how long the bar is. The WireLayout tables
 * describe the same bytes as fields for display, and the readers use matching offsets directly.
 */
#include "pages/receiver/DvbsMonitorStatus.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace DvbsMonitorStatus {

namespace {

// Four five-byte groups fill bytes 0-19, so the lock byte sits at 20 and the reply is 21 bytes
// long.
constexpr WireField kLock4{.name = "lock", .label = "Lock bits", .offset = 20, .format = FieldFormat::kHex};
// Eight groups fill bytes 0-39, the lock byte is at 40 and the eight hundredths are at 41-48: 49
// bytes in all.
constexpr WireField kLock8{.name = "lock", .label = "Lock bits", .offset = 40, .format = FieldFormat::kHex};
// Sixteen lock bits spread over bytes 0 and 1, ahead of the entries that start at byte 6.
constexpr WireField kLock16{.name = "lock", .label = "Lock bits", .offset = 0, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kHundredths8{.name = "hundredths", .label = "Level hundredths", .offset = 41, .width = 8,
                                 .format = FieldFormat::kBytes};

// One five-byte group: the bitrate counter and the level.
constexpr std::array<WireField, 3> kGroupFields = {
    WireField{.name = "totalCounter", .label = "Total bitrate counter", .offset = 0, .width = 2},
    WireField{.name = "effectiveCounter", .label = "Bitrate counter", .offset = 2, .width = 2},
    WireField{.name = "level", .label = "Level", .offset = 4}};
constexpr std::array<WireField, 3> kEntryFields = {
    WireField{.name = "level", .label = "Level", .offset = 0},
    WireField{.name = "hundredths", .label = "Level hundredths", .offset = 1},
    WireField{.name = "reserved", .label = "Reserved", .offset = 2, .width = 4, .format = FieldFormat::kBytes,
              .role = FieldRole::kReserved}};

constexpr WireRecordArray kGroups4[] = {{.name = "channels", .offset = 0, .stride = 5, .maxCount = 4,
                                         .fields = kGroupFields}};
constexpr WireRecordArray kGroups8[] = {{.name = "channels", .offset = 0, .stride = 5, .maxCount = 8,
                                         .fields = kGroupFields}};
// Sixteen six-byte entries from byte 6 end at byte 101, which gives the 102-byte size.
constexpr WireRecordArray kEntries16[] = {{.name = "channels", .offset = 6, .stride = 6, .maxCount = 16,
                                           .fields = kEntryFields}};
constexpr WireField kFields4[] = {kLock4};
constexpr WireField kFields8[] = {kLock8, kHundredths8};
constexpr WireField kFields16[] = {kLock16};

constexpr WireLayout k4{.name = "DvbsMonitor4", .description = "Signal monitor of four satellite tuners",
                        .readCommand = kCommand, .size = 21, .minimumLength = 21, .fields = kFields4,
                        .arrays = kGroups4};
constexpr WireLayout k8{.name = "DvbsMonitor8",
                        .description = "Signal monitor of six to eight satellite tuners (our design)",
                        .readCommand = kCommand, .size = 49, .minimumLength = 49, .fields = kFields8,
                        .arrays = kGroups8};
constexpr WireLayout k16{.name = "DvbsMonitor16", .description = "Signal monitor of sixteen satellite tuners",
                         .readCommand = kCommand, .size = 102, .minimumLength = 102, .fields = kFields16,
                         .arrays = kEntries16};

// Little-endian: bytes 0x10, 0x27 give 10000.
std::uint16_t U16(std::span<const std::uint8_t> p, std::size_t at) {
  return std::uint16_t(p[at] | (p[at + 1] << 8));
}

// Level types 2 to 5 are the dB types of the four- and eight-channel replies; any other type shows
// percent.
bool IsDecibelType4(std::uint8_t levelType) { return levelType >= 2 && levelType <= 5; }

// Parameter 0: levels in dB for types 2-5, but types 3 and 4 show some
// channels as percentages (channels 2-4 and 3-4).
bool PercentChannel4(std::uint8_t levelType, std::size_t channel) {
  // Outside types 2-5 every channel is in percent, while types 2 and 5 keep all four channels in
  // dB.
  if (!IsDecibelType4(levelType)) return true;
  if (levelType == 3) return channel >= 1;
  if (levelType == 4) return channel >= 2;
  return false;
}

Reading ReadGroups(std::size_t count, std::uint8_t levelType, std::span<const std::uint8_t> p, std::size_t lockAt,
                   bool eight) {
  Reading reading;
  // The bar runs to 28 for dB and to 100 for percent.
  reading.barMaximum = IsDecibelType4(levelType) ? 28 : 100;
  for (std::size_t k = 0; k < count; ++k) {
    Channel c;
    c.total = U16(p, 5 * k);
    c.effective = U16(p, 5 * k + 2);
    c.level = p[5 * k + 4];
    // The eight-channel reply always carries hundredths. The four-channel reply carries them only
    // with level type 2; otherwise they stay 0.
    if (eight) c.hundredths = p[41 + k];
    else if (levelType == 2) c.hundredths = p[14 + k];
    // All channels of the eight-channel reply share one unit, while the four-channel reply can mix
    // units per channel.
    c.percent = eight ? !IsDecibelType4(levelType) : PercentChannel4(levelType, k);
    // Bit k of the lock byte is channel k+1, so a lock byte of 0x05 marks channels 1 and 3 as
    // locked.
    c.locked = (p[lockAt] >> k) & 1;
    reading.channels.push_back(c);
  }
  return reading;
}

Reading ReadSixteen(std::uint8_t levelType, std::span<const std::uint8_t> p) {
  Reading reading;
  // Only level type 6 means dB here, on a bar of 28; any other type is percent on a bar of 40.
  const bool decibel = levelType == 6;
  reading.barMaximum = decibel ? 28 : 40;
  for (std::size_t k = 0; k < 16; ++k) {
    Channel c;
    c.level = p[6 + 6 * k];
    c.hundredths = p[6 + 6 * k + 1];
    c.percent = !decibel;
    // Channels 1-8 take bits 0-7 of byte 0 and channels 9-16 those of byte 1, so channel 10 (k =
    // 9) is bit 1 of byte 1. The counters stay empty.
    c.locked = (p[k / 8] >> (k % 8)) & 1;
    reading.channels.push_back(c);
  }
  return reading;
}

}  // namespace

const WireLayout& Layout4() { return k4; }
const WireLayout& Layout8() { return k8; }
const WireLayout& Layout16() { return k16; }

const WireLayout* LayoutForParameter(int parameter) {
  switch (parameter) {
    case 0: return &k4;
    case 33:
    case 36:
    case 37: return &k8;
    case 39: return &k16;
    default: return nullptr;
  }
}

std::string Channel::LevelText() const {
  char text[32];
  // Prints the whole part plus the hundredths with two decimals: level 7 with hundredths 45 in dB
  // gives "7.45db".
  std::snprintf(text, sizeof text, "%.2f%s", level + hundredths / 100.0, percent ? "%" : "db");
  return text;
}

std::optional<Reading> Read(int parameter, std::uint8_t levelType, std::span<const std::uint8_t> payload) {
  const WireLayout* layout = LayoutForParameter(parameter);
  // An unknown parameter, or a payload shorter than its layout, yields nothing. A longer payload
  // is read only at the layout's offsets.
  if (!layout || payload.size() < layout->minimumLength) return std::nullopt;
  if (layout == &k4) return ReadGroups(4, levelType, payload, 20, false);
  if (layout == &k8) return ReadGroups(8, levelType, payload, 40, true);
  // Only the sixteen-channel layout is left at this point.
  return ReadSixteen(levelType, payload);
}

double CounterMbps(std::uint16_t counter) {
  // Integer division truncates before the floating-point steps: counter 1000 gives 1504, and 1504
  // / 67.5 × 72 / 1000 ≈ 1.604.
  const std::uint32_t bits = std::uint32_t(counter) * 1504u / 1000u;
  return bits / 67.5 * 72.0 / 1000.0;
}

std::string CounterText(std::uint16_t counter) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", CounterMbps(counter));
  return text;
}

}  // namespace DvbsMonitorStatus
