#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/scrambler/SasProgramFields.h"
#include "wire/WireLayout.h"

// The 283-byte program record of the multiplexing SAS devices, exchanged whole
// by the scrambler and multi-input multiplex pages. Byte 0 says on which of
// outputs A-D the program is carried and whether it is scrambled.
namespace SasMuxProgramRecord {

constexpr std::size_t kSize = 283;

inline constexpr NamedValue kOutputBits[] = {
    {0x01, "A"}, {0x02, "B"}, {0x04, "C"}, {0x08, "D"}, {0x10, "scrambled"}};

constexpr WireField kOutputs{.name = "outputs", .label = "Outputs", .offset = 0, .format = FieldFormat::kFlags,
                             .values = kOutputBits};

// streams[0..30], counted by streamCount.
inline constexpr WireRecordArray kStreams{.name = "streams",
                                         .offset = SasProgramFields::kStreamsOffset,
                                         .stride = SasProgramFields::kStreamStride,
                                         .maxCount = SasProgramFields::kMaxStreams,
                                         .countField = "streamCount",
                                         .fields = SasProgramFields::kStreamFields};

// The record on its own.
const WireLayout& Layout();

// One program of one input as the multi-input multiplex page reads it: 0x21
// with [input, program, 0]; the reply repeats input and program, gives the
// input's program count and then the record; 0x23 writes [input, program, 0]
// and the record.
constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x23;
constexpr std::size_t kReplyOffset = 3;
constexpr std::size_t kMaxInputs = 64;
inline constexpr WireField kRequestFields[] = {
    {.name = "input", .label = "Input", .offset = 0, .maximum = kMaxInputs - 1},
    {.name = "program", .label = "Program index", .offset = 1},
};
const WireLayout& InputProgramLayout();

}  // namespace SasMuxProgramRecord
