#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The 263-byte program record of the multiplex channel page (multi-byte
// fields little-endian). The device sends it behind a small head: channel,
// program index and the channel's program count (and, on the two-output
// multiplexer, the output byte). Bytes no field names are sent back as read.
namespace ProgramRecord {

constexpr std::size_t kSize = 263;
// 31 streams end at byte 233, where the IP output index lies; a 32nd would
// overwrite it.
constexpr std::size_t kMaxStreams = 31;
constexpr std::size_t kStreamsOffset = 78;
constexpr std::size_t kStreamStride = 5;
constexpr std::size_t kMaxCa = 4;
// A name field holds at most 31 bytes before its terminating zero.
constexpr std::size_t kNameLimit = 31;

constexpr std::uint8_t kAnalyseCommand = 0x20;
constexpr std::uint8_t kInputCommand = 0x21;
constexpr std::uint8_t kOutputCommand = 0x22;
constexpr std::uint8_t kEditCommand = 0x23;
constexpr std::uint8_t kCaCommand = 0x24;
constexpr std::uint8_t kSelectCommand = 0x25;
constexpr std::uint8_t kRemoveCommand = 0x26;

constexpr WireField PidField(std::string_view name, std::string_view label, std::size_t offset) {
  return {.name = name, .label = label, .offset = offset, .width = 2, .format = FieldFormat::kHex,
          .maximum = 0x1FFF};
}

constexpr WireField kOutputFlag{.name = "output", .label = "Output flag", .offset = 0};
constexpr WireField kInputName{.name = "inputName", .label = "Input program name", .offset = 1, .width = 32,
                               .format = FieldFormat::kText};
constexpr WireField kOutputName{.name = "outputName", .label = "Program Name", .offset = 33, .width = 32,
                                .format = FieldFormat::kText};
constexpr WireField kInputServiceId{.name = "inputServiceId", .label = "Input service ID", .offset = 65, .width = 2};
constexpr WireField kOutputServiceId{.name = "outputServiceId", .label = "Service ID", .offset = 67, .width = 2};
constexpr WireField kInputPmtPid = PidField("inputPmtPid", "Input PMT PID", 69);
constexpr WireField kOutputPmtPid = PidField("outputPmtPid", "PMT PID", 71);
constexpr WireField kInputPcrPid = PidField("inputPcrPid", "Input PCR PID", 73);
constexpr WireField kOutputPcrPid = PidField("outputPcrPid", "PCR PID", 75);
constexpr WireField kStreamCount{.name = "streamCount", .label = "Number of streams", .offset = 77,
                                 .maximum = kMaxStreams};
constexpr WireField kIpIndex{.name = "ipIndex", .label = "IP Output Index", .offset = 233, .maximum = 128};
constexpr WireField kCaCount{.name = "caCount", .label = "Number of CA entries", .offset = 238, .maximum = kMaxCa};

inline constexpr WireField kStreamFields[] = {
    {.name = "type", .label = "Stream type", .offset = 0, .format = FieldFormat::kHex},
    PidField("inputPid", "Input elementary PID", 1),
    PidField("outputPid", "Element PID", 3),
};
inline constexpr WireField kStreamType = kStreamFields[0];
inline constexpr WireField kStreamInputPid = kStreamFields[1];
inline constexpr WireField kStreamOutputPid = kStreamFields[2];

inline constexpr WireField kCaSystemFields[] = {
    {.name = "id", .label = "CA system ID", .offset = 0, .width = 2, .format = FieldFormat::kHex}};
inline constexpr WireField kCaPidFields[] = {PidField("pid", "CA PID", 0)};

// streams[0..30] counted by streamCount; the CA entries are three parallel
// runs counted by caCount: system ids, input CA PIDs, output CA PIDs.
inline constexpr WireRecordArray kStreams{.name = "streams", .offset = kStreamsOffset, .stride = kStreamStride,
                                         .maxCount = kMaxStreams, .countField = "streamCount",
                                         .fields = kStreamFields};
inline constexpr WireRecordArray kCaSystems{.name = "caSystems", .offset = 239, .stride = 2, .maxCount = kMaxCa,
                                           .countField = "caCount", .fields = kCaSystemFields};
inline constexpr WireRecordArray kInputCaPids{.name = "inputCaPids", .offset = 247, .stride = 2,
                                             .maxCount = kMaxCa, .countField = "caCount", .fields = kCaPidFields};
inline constexpr WireRecordArray kOutputCaPids{.name = "outputCaPids", .offset = 255, .stride = 2,
                                              .maxCount = kMaxCa, .countField = "caCount", .fields = kCaPidFields};

inline constexpr std::array<WireField, 12> kFields{kOutputFlag,  kInputName,    kOutputName,    kInputServiceId,
                                                   kOutputServiceId, kInputPmtPid, kOutputPmtPid, kInputPcrPid,
                                                   kOutputPcrPid, kStreamCount,  kIpIndex,      kCaCount};
inline constexpr WireRecordArray kArrays[] = {kStreams, kCaSystems, kInputCaPids, kOutputCaPids};

// Head of the program replies: channel, program index, program count.
constexpr std::size_t kHeadSize = 3;
inline constexpr WireField kAddressFields[] = {
    {.name = "channel", .label = "Channel", .offset = 0, .minimum = 1, .maximum = 16},
    {.name = "program", .label = "Program index", .offset = 1, .minimum = 1, .maximum = 128},
};
inline constexpr WireField kAddressFieldsAB[] = {
    kAddressFields[0], kAddressFields[1],
    {.name = "out", .label = "Output (1 = A, 2 = B)", .offset = 2, .minimum = 1, .maximum = 2},
};

// A program record framed as the program reads carry it: `command` with the
// address bytes, the reply's record behind `recordOffset` bytes of head, and
// written by 0x23 with the same address bytes in front.
constexpr WireLayout ProgramReadLayout(std::string_view name, std::string_view description, std::uint8_t command,
                                       std::size_t size, std::span<const WireField> fields,
                                       std::span<const std::uint8_t> address, std::span<const WireField> addressFields,
                                       std::size_t recordOffset) {
  return {.name = name,
          .description = description,
          .readCommand = command,
          .writeCommand = kEditCommand,
          .size = size,
          .minimumLength = size,
          .fields = fields,
          .arrays = kArrays,
          .request = {.initial = address, .fields = addressFields},
          .recordOffset = recordOffset,
          .writePrefix = {.initial = address, .fields = addressFields}};
}
inline constexpr std::uint8_t kAddress[] = {1, 1};
inline constexpr std::uint8_t kAddressAB[] = {1, 1, 1};

// The record alone.
const WireLayout& Layout();
// 0x21 [channel, program] -> [channel, program, count, record]; written by
// 0x23 [channel, program, record].
const WireLayout& InputProgramLayout();
// 0x22 [channel, program] -> [channel, program, count, record].
const WireLayout& OutputProgramLayout();
// Two-output multiplexer: 0x22 [channel, program, out] -> [channel, program,
// count, out, record]; 0x23 [channel, program, out, record].
const WireLayout& OutputProgramLayoutAB();

}  // namespace ProgramRecord
