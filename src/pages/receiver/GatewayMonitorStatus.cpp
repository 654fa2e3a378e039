/*
 * Decodes the IP gateways' signal monitor reply into channel readings and describes the physical
 * channel map of the gateway outputs. Read takes the channel count from the reply header and reads
 * that many four-byte entries, sixteen at most. It then reads the total bitrate at the end. The
 * layout tables describe the same bytes as fields for display.
 */
#include "pages/receiver/GatewayMonitorStatus.h"

#include <algorithm>
#include <array>

namespace GatewayMonitorStatus {

namespace {
constexpr WireField kHead[] = {
    {.name = "lock", .label = "Lock bits", .offset = 0, .width = 2, .format = FieldFormat::kHex},
    {.name = "totalKbps", .label = "BitRate", .offset = 66, .width = 4, .format = FieldFormat::kScaled,
     .decimals = 3, .unit = "Mbps"}};
constexpr WireField kEntry[] = {
    {.name = "quality", .label = "Signal Quality", .offset = 0},
    {.name = "hundredths", .label = "Signal Quality hundredths", .offset = 1},
    {.name = "kbps", .label = "Bitrate", .offset = 2, .width = 2, .format = FieldFormat::kScaled, .decimals = 3,
     .unit = "Mbps"}};
constexpr WireRecordArray kArrays[] = {
    {.name = "channels", .offset = 2, .stride = 4, .maxCount = kMaxChannels, .fields = kEntry}};
constexpr WireLayout kLayout{.name = "GatewayMonitor",
                             .description = "Signal monitor of the IP gateways (our design)",
                             .readCommand = kCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kHead,
                             .arrays = kArrays};
}  // namespace

const WireLayout& Layout() { return kLayout; }

std::optional<Reading> Read(int parameter, std::uint8_t count, std::span<const std::uint8_t> p) {
  // The full 70 bytes are required even when fewer channels are counted, because the total bitrate
  // always sits at bytes 66-69.
  if (p.size() < kSize) return std::nullopt;
  Reading reading;
  // Count 20 with parameter 0 gives sixteen rows and sixteen channels; count 6 with parameter 48
  // gives sixteen rows but only six channels.
  reading.sixteenRows = parameter == 48 || count > 8;
  const std::size_t channels = std::min<std::size_t>(count, kMaxChannels);
  // A little-endian u16 in which bit k is channel k+1.
  const unsigned lock = unsigned(p[0] | (p[1] << 8));
  for (std::size_t k = 0; k < channels; ++k) {
    const std::size_t at = 2 + 4 * k;
    // The values go in Channel's order: lock bit, quality, hundredths, then the little-endian u16
    // bitrate from bytes 2-3 of the entry.
    reading.channels.push_back({bool((lock >> k) & 1), p[at], p[at + 1], std::uint32_t(p[at + 2] | (p[at + 3] << 8))});
  }
  // A little-endian u32. The top byte is widened first so that its 24-bit shift stays in unsigned
  // arithmetic.
  reading.totalKbps = std::uint32_t(p[66] | (p[67] << 8) | (p[68] << 16) | (std::uint32_t(p[69]) << 24));
  return reading;
}

}  // namespace GatewayMonitorStatus

namespace PhysicalChannelMap {

namespace {
// Stored values 0-15 show as "1"-"16", so the byte counts tuners from 0 while the page counts them
// from 1.
constexpr NamedValue kChannels[] = {{0, "1"},  {1, "2"},  {2, "3"},  {3, "4"},  {4, "5"},  {5, "6"},
                                    {6, "7"},  {7, "8"},  {8, "9"},  {9, "10"}, {10, "11"}, {11, "12"},
                                    {12, "13"}, {13, "14"}, {14, "15"}, {15, "16"}};
constexpr WireField kEntry[] = {
    {.name = "channel", .label = "Physics Ch.", .offset = 0, .format = FieldFormat::kList, .values = kChannels}};
// One byte per output and eight outputs, which makes the layout 8 bytes long.
constexpr WireRecordArray kArrays[] = {
    {.name = "outputs", .offset = 0, .stride = 1, .maxCount = kOutputs, .fields = kEntry}};
constexpr WireLayout kLayout{.name = "PhysicalChannelMap",
                             .description = "Physical tuner of each gateway output (our design)",
                             .readCommand = 0x33,
                             .writeCommand = 0x34,
                             .size = kOutputs,
                             .minimumLength = kOutputs,
                             .arrays = kArrays};
}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireRecordArray& Outputs() { return kArrays[0]; }
const WireField& Channel() { return kEntry[0]; }

}  // namespace PhysicalChannelMap
