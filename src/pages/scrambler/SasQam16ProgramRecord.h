#pragma once
#include <cstddef>

#include "pages/scrambler/SasProgramFields.h"
#include "wire/WireLayout.h"

// The 286-byte program record of the 16-channel IP QAM modulator: the
// multiplex record's fields 3 bytes on, behind a 32-bit word whose bits 0-15
// say on which QAM channels the program is carried and bit 16 whether it is
// scrambled; the word's other bits are kept.
namespace SasQam16ProgramRecord {

constexpr std::size_t kSize = 286;
constexpr std::size_t kShift = 3;

inline constexpr NamedValue kChannelBits[] = {
    {1u << 0, "QAM-01"},  {1u << 1, "QAM-02"},  {1u << 2, "QAM-03"},  {1u << 3, "QAM-04"},  {1u << 4, "QAM-05"},
    {1u << 5, "QAM-06"},  {1u << 6, "QAM-07"},  {1u << 7, "QAM-08"},  {1u << 8, "QAM-09"},  {1u << 9, "QAM-10"},
    {1u << 10, "QAM-11"}, {1u << 11, "QAM-12"}, {1u << 12, "QAM-13"}, {1u << 13, "QAM-14"}, {1u << 14, "QAM-15"},
    {1u << 15, "QAM-16"}, {1u << 16, "scrambled"}};

constexpr WireField kChannels{.name = "channels", .label = "QAM channels", .offset = 0, .width = 4,
                              .format = FieldFormat::kFlags, .values = kChannelBits};

// streams[0..30], counted by streamCount.
inline constexpr WireRecordArray kStreams{.name = "streams",
                                         .offset = SasProgramFields::kStreamsOffset + kShift,
                                         .stride = SasProgramFields::kStreamStride,
                                         .maxCount = SasProgramFields::kMaxStreams,
                                         .countField = "streamCount",
                                         .fields = SasProgramFields::kStreamFields};

const WireLayout& Layout();

}  // namespace SasQam16ProgramRecord
