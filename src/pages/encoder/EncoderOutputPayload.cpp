/*
 * Builds, at compile time, the six layouts an encoder output parameter reply can take. All six
 * share the 0x33 read, the 0x34 write and the same eight-byte request. Each layout joins field
 * lists from the output, terrestrial, cable and dual-RF blocks, and shifts each block's fields by
 * the bytes that precede it in that form. The two single-RF forms carry guards on the standard
 * byte at offset 45, and each accepts a reply that ends after the 46-byte head. The accessors
 * return these static objects by reference, and callers compare their addresses to tell one form
 * from another.
 */
#include "pages/encoder/EncoderOutputPayload.h"

#include "pages/encoder/DualRfModulatorBlock.h"
#include "pages/encoder/EncoderCableBlock.h"
#include "pages/encoder/EncoderOutputBlock.h"
#include "pages/encoder/TerrestrialModulatorBlock.h"

namespace EncoderOutputPayload {

namespace {

namespace O = EncoderOutputBlock;

// The request frame declares no fields of its own, so a read sends exactly these eight initial
// bytes.
constexpr std::uint8_t kZeros[kRequestSize] = {};
constexpr WireFrameBytes kRequest{.initial = kZeros};

// The standard field is wrapped in a one-element array so JoinFields can append it after the
// output block's fields.
constexpr std::array<WireField, 1> kStandardField{kStandard};
// This is the 46-byte head shared by both single-RF forms: the output block with its IP-input
// fields, then the standard byte at offset 45.
constexpr auto kModulatedHead = JoinFields(O::kFieldsWithIpInput, kStandardField);
// The modulator fields are declared from offset 0 within their own block, so they are shifted by
// 46 to land right after the standard byte.
constexpr auto kTerrestrialFields =
    JoinFields(kModulatedHead, ShiftFields(TerrestrialModulatorBlock::kFields, kModulatedHeadSize));
constexpr auto kCableFields = JoinFields(kModulatedHead, ShiftFields(EncoderCableBlock::kFields, kModulatedHeadSize));

// DVB-T and DTMB: the byte masked with 0xFD is 0; DVB-C: the low bit is set.
constexpr WireGuard kTerrestrialGuard[] = {{.offset = kStandardOffset, .value = 0, .mask = 0xFD}};
// Odd bytes (1, 3, ...) pass this guard, while 0 and 2 leave the low bit clear and pass only the
// terrestrial guard. A byte such as 4 gives 4 & 0xFD = 4 and has no low bit, so it passes neither
// guard.
constexpr WireGuard kCableGuard[] = {{.offset = kStandardOffset, .value = 1, .mask = 0x01}};

// The leading bytes of the longer forms: read for the count (and standard),
// written as zeros.
constexpr WireField kChannelCount{.name = "channelCount", .label = "Channel count", .offset = 0,
                                  .role = FieldRole::kZeroed};
// Bytes 1-7 are reserved, so the 16-channel head is the count plus seven bytes: kHeadSize in all.
constexpr WireField kHeadReserved{.name = "headReserved", .label = "Reserved", .offset = 1, .width = 7,
                                  .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};
// In the 12-channel head, byte 1 holds the standard instead, which leaves bytes 2-7 reserved. Both
// heads still span eight bytes.
constexpr WireField kHeadStandard{.name = "standard", .label = "Modulation standard", .offset = 1,
                                  .format = FieldFormat::kList, .values = kStandards, .role = FieldRole::kZeroed};
constexpr WireField kHeadReserved2{.name = "headReserved", .label = "Reserved", .offset = 2, .width = 6,
                                   .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};
constexpr std::array<WireField, 2> kHead16{kChannelCount, kHeadReserved};
constexpr std::array<WireField, 3> kHead12{kChannelCount, kHeadStandard, kHeadReserved2};

// The output block's fields start at byte 8, after the head.
constexpr auto kFields16 = JoinFields(kHead16, ShiftFields(O::kFields, kHeadSize));
// The dual 12 form has its head at 0, the output block at 8 and the dual RF block at 8 + O::kSize.
constexpr auto kFieldsDual12 = JoinFields(JoinFields(kHead12, ShiftFields(O::kFields, kHeadSize)),
                                          ShiftFields(DualRfModulatorBlock::kFields, kHeadSize + O::kSize));
// The dual 8 form has no head: the dual RF block follows the output block directly.
constexpr auto kFieldsDual8 = JoinFields(O::kFields, ShiftFields(DualRfModulatorBlock::kFields, O::kSize));

// The plain form uses the output fields without the IP-input extras, and a reply must hold the
// whole block.
constexpr WireLayout kLayout{.name = "EncoderOutput",
                             .description = "Encoder output block (4 and 8 channels, no modulator)",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = O::kSize,
                             .minimumLength = O::kSize,
                             .fields = O::kFields,
                             .request = kRequest};
// The minimum length stops at the 46-byte head, so a reply may end before the modulator block. The
// size still counts the full block, for writes.
constexpr WireLayout kTerrestrial{.name = "EncoderOutputTerrestrial",
                                  .description = "Encoder output with one RF output in DVB-T or DTMB",
                                  .readCommand = kReadCommand,
                                  .writeCommand = kWriteCommand,
                                  .size = kModulatedHeadSize + TerrestrialModulatorBlock::kSize,
                                  .minimumLength = kModulatedHeadSize,
                                  .fields = kTerrestrialFields,
                                  .request = kRequest,
                                  .replyGuards = kTerrestrialGuard};
constexpr WireLayout kCable{.name = "EncoderOutputCable",
                            .description = "Encoder output with one RF output in DVB-C",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = kModulatedHeadSize + EncoderCableBlock::kSize,
                            .minimumLength = kModulatedHeadSize,
                            .fields = kCableFields,
                            .request = kRequest,
                            .replyGuards = kCableGuard};
// The headed and dual forms set the minimum equal to the size, unlike the single-RF forms.
constexpr WireLayout kLayout16{.name = "EncoderOutput16",
                               .description = "Encoder output of the 4/8/16-channel and 12-channel HD encoders",
                               .readCommand = kReadCommand,
                               .writeCommand = kWriteCommand,
                               .size = kHeadSize + O::kSize,
                               .minimumLength = kHeadSize + O::kSize,
                               .fields = kFields16,
                               .request = kRequest};
constexpr WireLayout kDual12{.name = "EncoderOutputDualRf12",
                             .description = "Encoder output of the 12in1 encoder with two RF outputs",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kHeadSize + O::kSize + DualRfModulatorBlock::kSize,
                             .minimumLength = kHeadSize + O::kSize + DualRfModulatorBlock::kSize,
                             .fields = kFieldsDual12,
                             .request = kRequest};
constexpr WireLayout kDual8{.name = "EncoderOutputDualRf8",
                            .description = "Encoder output of the 8in1 HD encoder with two RF outputs",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = O::kSize + DualRfModulatorBlock::kSize,
                            .minimumLength = O::kSize + DualRfModulatorBlock::kSize,
                            .fields = kFieldsDual8,
                            .request = kRequest};

}  // namespace

// Each accessor returns the same namespace-scope object on every call, so comparing addresses
// identifies a layout.
const WireLayout& Layout() { return kLayout; }
const WireLayout& TerrestrialLayout() { return kTerrestrial; }
const WireLayout& CableLayout() { return kCable; }
const WireLayout& Layout16() { return kLayout16; }
const WireLayout& DualRf12Layout() { return kDual12; }
const WireLayout& DualRf8Layout() { return kDual8; }

}  // namespace EncoderOutputPayload
