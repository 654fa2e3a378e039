/*
 * Holds one layout for each multi-output variant and finds the layout for a page parameter. The
 * caller takes a Variant from VariantFor and passes it to LayoutFor. It then reaches the output
 * blocks and the optional IP rows or input bitrates through array lookups by name. Each layout has
 * the same two header fields and differs in its output count, its tail and its reply guard.
 */
#include "pages/mux/MuxOutputSettingsMulti.h"

namespace MuxOutputSettingsMulti {

namespace {

constexpr std::uint8_t kRequest[] = {0};
constexpr WireField kFields[] = {kIpRowsShown, kOutputCount};

// For example, four outputs end at 2 + 4 × 11 = 46, which is where the IP rows begin.
constexpr std::size_t BlocksEnd(std::size_t outputs) { return kHeaderSize + outputs * MuxOutputSettings::kSize; }

constexpr WireRecordArray OutputsArray(std::size_t outputs) {
  return {.name = "outputs", .offset = kHeaderSize, .stride = MuxOutputSettings::kSize, .maxCount = outputs,
          .fields = MuxOutputSettings::kFields};
}

// 20: the gateway and IP multiplexer with four outputs and their IP destinations.
constexpr WireRecordArray kArrays20[] = {
    OutputsArray(4),
    {.name = "ipRows", .offset = BlocksEnd(4), .stride = kIpRowStride, .maxCount = 4, .fields = kIpRowFields}};
// Byte 1 must read 4, the output count, so a reply from a device with another count is not taken;
// the guards for 39 and 86 do the same with 2 and 1.
constexpr WireGuard kGuard20[] = {{.offset = 1, .value = 4}};
// 39: the 16-channel receiver with two outputs and sixteen input bitrates.
constexpr WireRecordArray kArrays39[] = {
    OutputsArray(2),
    {.name = "inputBitrates", .offset = BlocksEnd(2), .stride = kBitrateStride, .maxCount = 16,
     .fields = kInputBitrateFields}};
constexpr WireGuard kGuard39[] = {{.offset = 1, .value = 2}};
// 86: the transcoder with one output and eight input bitrates.
constexpr WireRecordArray kArrays86[] = {
    OutputsArray(1),
    {.name = "inputBitrates", .offset = BlocksEnd(1), .stride = kBitrateStride, .maxCount = 8,
     .fields = kInputBitrateFields}};
constexpr WireGuard kGuard86[] = {{.offset = 1, .value = 1}};

// The minimum lengths stop at the last output block, so the tail is optional: 20 needs 46 bytes of
// 74, 39 needs 24 of 88, and 86 needs 13 of 45.
constexpr WireLayout kLayouts[] = {
    {.name = "MuxOutputSettingsMulti4",
     .description = "Output settings of the four-output IP multiplexers: blocks A-D, IP destinations",
     .readCommand = MuxOutputSettings::kReadCommand,
     .writeCommand = MuxOutputSettings::kWriteCommand,
     .size = BlocksEnd(4) + 4 * kIpRowStride,
     .minimumLength = BlocksEnd(4),
     .fields = kFields,
     .arrays = kArrays20,
     .request = {.initial = kRequest},
     .replyGuards = kGuard20},
    {.name = "MuxOutputSettingsMulti2",
     .description = "Output settings of the 16-channel receiver multiplexer: blocks A-B, input bitrates",
     .readCommand = MuxOutputSettings::kReadCommand,
     .writeCommand = MuxOutputSettings::kWriteCommand,
     .size = BlocksEnd(2) + 16 * kBitrateStride,
     .minimumLength = BlocksEnd(2),
     .fields = kFields,
     .arrays = kArrays39,
     .request = {.initial = kRequest},
     .replyGuards = kGuard39},
    {.name = "MuxOutputSettingsMulti1",
     .description = "Output settings of the transcoder: one block, input bitrates",
     .readCommand = MuxOutputSettings::kReadCommand,
     .writeCommand = MuxOutputSettings::kWriteCommand,
     .size = BlocksEnd(1) + 8 * kBitrateStride,
     .minimumLength = BlocksEnd(1),
     .fields = kFields,
     .arrays = kArrays86,
     .request = {.initial = kRequest},
     .replyGuards = kGuard86},
};

}  // namespace

const Variant* VariantFor(int parameter) {
  for (const Variant& v : kVariants)
    if (v.parameter == parameter) return &v;
  return nullptr;
}

// kLayouts is in the same order as kVariants (20, 39, 86), so the variant's position picks its
// layout; the two tables must be reordered together.
const WireLayout& LayoutFor(const Variant& variant) {
  const std::size_t index = std::size_t(&variant - kVariants);
  return kLayouts[index < std::size(kLayouts) ? index : 0];
}

const WireRecordArray& OutputsOf(const WireLayout& layout) { return *layout.FindArray("outputs"); }
const WireRecordArray* IpRowsOf(const WireLayout& layout) { return layout.FindArray("ipRows"); }
const WireRecordArray* InputBitratesOf(const WireLayout& layout) { return layout.FindArray("inputBitrates"); }

}  // namespace MuxOutputSettingsMulti
