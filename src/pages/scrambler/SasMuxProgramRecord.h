#pragma once
#include <cstddef>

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

const WireLayout& Layout();

}  // namespace SasMuxProgramRecord
