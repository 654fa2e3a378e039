#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/mux/MuxOutputSettings.h"

// Output settings of the multi-output devices (page parameters 20, 39, 86),
// read 0x33 with [0] and written whole with 0x34. Our layout, which the
// simulator serves:
//   byte 0       1 when the IP destination rows follow the output blocks
//   byte 1       number of outputs n (20: 4, 39: 2, 86: 1); a reply with
//                another count is of another device and is not taken
//   2 + 11k      output block k (the single-output block with table flags)
//   2 + 11n ...  20: n IP rows of 7 bytes (enable, address, port);
//                39 / 86: 16 / 8 input bitrates in kbit/s, read only.
// What follows the blocks is an optional tail: a reply may stop after them.
namespace MuxOutputSettingsMulti {

constexpr std::size_t kHeaderSize = 2;
constexpr std::size_t kIpRowStride = 7;
constexpr std::size_t kBitrateStride = 4;

struct Variant {
  int parameter;
  std::size_t outputs;
  std::size_t ipRows;        // IP destination rows (20 only)
  std::size_t inputBitrates; // read-only input bitrates (39, 86)
};
inline constexpr Variant kVariants[] = {{20, 4, 4, 0}, {39, 2, 0, 16}, {86, 1, 0, 8}};

constexpr WireField kIpRowsShown{.name = "ipRowsShown", .label = "IP rows follow", .offset = 0};
constexpr WireField kOutputCount{.name = "outputCount", .label = "Outputs", .offset = 1,
                                 .role = FieldRole::kReserved};

inline constexpr NamedValue kOffOn[] = {{0, "off"}, {1, "on"}};
inline constexpr WireField kIpRowFields[] = {
    {.name = "enable", .label = "Enable", .offset = 0, .format = FieldFormat::kList, .values = kOffOn},
    {.name = "address", .label = "IPAddress", .offset = 1, .width = 4, .format = FieldFormat::kIpv4},
    {.name = "port", .label = "Port", .offset = 5, .width = 2},
};
inline constexpr WireField kInputBitrateFields[] = {
    {.name = "bitrate", .label = "Input bitrate", .offset = 0, .width = 4, .format = FieldFormat::kScaled,
     .decimals = 3, .unit = "Mbit/s", .role = FieldRole::kReserved}};

// The variant of a page parameter; null for a parameter without one.
const Variant* VariantFor(int parameter);
// Its layout (arrays "outputs", "ipRows" or "inputBitrates").
const WireLayout& LayoutFor(const Variant& variant);
const WireRecordArray& OutputsOf(const WireLayout& layout);
// Null when the variant has none.
const WireRecordArray* IpRowsOf(const WireLayout& layout);
const WireRecordArray* InputBitratesOf(const WireLayout& layout);

}  // namespace MuxOutputSettingsMulti
