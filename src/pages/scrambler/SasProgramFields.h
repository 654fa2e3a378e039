#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// The program record fields that the SAS multiplex record and its 16-channel
// form share: names, service IDs, PIDs, CA settings and the streams. Offsets
// are those of the multiplex record; the 16-channel form has them 3 bytes on.
namespace SasProgramFields {

// 31 streams end at byte 253 of the multiplex record, where the output
// selector's marker lies; a 32nd would overwrite it.
constexpr std::size_t kMaxStreams = 31;
constexpr std::size_t kStreamsOffset = 98;
constexpr std::size_t kStreamStride = 5;

constexpr WireField PidField(std::string_view name, std::string_view label, std::size_t offset) {
  return {.name = name, .label = label, .offset = offset, .width = 2, .format = FieldFormat::kHex,
          .maximum = 0x1FFF};
}
constexpr WireField ByteField(std::string_view name, std::string_view label, std::size_t offset) {
  return {.name = name, .label = label, .offset = offset};
}
constexpr WireField ReservedBytes(std::string_view name, std::size_t offset, std::size_t width) {
  return {.name = name, .label = "Reserved", .offset = offset, .width = width, .format = FieldFormat::kBytes,
          .role = FieldRole::kReserved};
}

inline constexpr std::array<WireField, 24> kCommon{
    WireField{.name = "inputName", .label = "Input program name", .offset = 1, .width = 32,
              .format = FieldFormat::kText},
    WireField{.name = "outputName", .label = "Program Name", .offset = 33, .width = 32, .format = FieldFormat::kText},
    WireField{.name = "inputServiceId", .label = "Input service ID", .offset = 65, .width = 2},
    WireField{.name = "outputServiceId", .label = "Program NO.", .offset = 67, .width = 2},
    PidField("inputPmtPid", "Input PMT PID", 69),
    PidField("outputPmtPid", "PMT PID", 71),
    PidField("inputPcrPid", "Input PCR PID", 73),
    PidField("outputPcrPid", "PCR PID", 75),
    WireField{.name = "streamCount", .label = "Number of streams", .offset = 77, .maximum = kMaxStreams},
    ByteField("acIndex1", "AC Index (CAS 1)", 78),
    ByteField("acIndex2", "AC Index (CAS 2)", 79),
    ByteField("acIndex3", "AC Index (CAS 3)", 80),
    ByteField("acIndex4", "AC Index (CAS 4)", 81),
    PidField("ecmPid1", "ECM PID (CAS 1)", 82),
    PidField("ecmPid2", "ECM PID (CAS 2)", 84),
    PidField("ecmPid3", "ECM PID (CAS 3)", 86),
    PidField("ecmPid4", "ECM PID (CAS 4)", 88),
    // Two bits per stream: streams 0-15 in the first word, 16-31 in the second.
    WireField{.name = "streamScramble0", .label = "Stream scramble states 1-16", .offset = 90, .width = 4,
              .format = FieldFormat::kHex},
    WireField{.name = "streamScramble1", .label = "Stream scramble states 17-32", .offset = 94, .width = 4,
              .format = FieldFormat::kHex},
    // 0x88 here says bytes 254-255 carry an output selector.
    WireField{.name = "selectorMarker", .label = "Selector marker", .offset = 253, .format = FieldFormat::kHex,
              .role = FieldRole::kReserved},
    WireField{.name = "outputSelector", .label = "Output selector", .offset = 254, .width = 2,
              .format = FieldFormat::kHex},
    ReservedBytes("reserved256", 256, 2),
    ByteField("editMark", "Edit mark (cleared by Edit)", 258),
    ReservedBytes("reserved259", 259, 24),
};

inline constexpr std::array<WireField, 3> kStreamFields{
    WireField{.name = "type", .label = "Stream type", .offset = 0, .format = FieldFormat::kHex},
    PidField("inputPid", "Input PID", 1),
    PidField("outputPid", "Output PID", 3),
};

}  // namespace SasProgramFields
