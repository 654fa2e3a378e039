#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// The status frame of the multi-output modulators (reply to the 0x40 poll,
// 17 bytes): the input lock bits and the real-time bitrates of outputs
// RF-1..RF-4 (A to D on the multiplex page), in kbit/s.
namespace MultiQamStatus {

constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::size_t kSize = 17;
constexpr std::size_t kOutputCount = 4;

inline constexpr NamedValue kLockBits[] = {{0x01, "CH-1"}, {0x02, "CH-2"}, {0x04, "CH-3"}, {0x08, "CH-4"},
                                           {0x10, "CH-5"}, {0x20, "CH-6"}, {0x40, "CH-7"}, {0x80, "CH-8"}};

constexpr WireField kLocked{.name = "locked", .label = "Lock Status", .offset = 0, .format = FieldFormat::kFlags,
                            .values = kLockBits};
constexpr WireField kBitrate{.name = "bitrate", .label = "RealTime Bitrate", .offset = 0, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbit/s"};

inline constexpr WireField kOutputFields[] = {kBitrate};
// outputs[0..3]: RF-1..RF-4.
inline constexpr WireRecordArray kOutputs{.name = "outputs", .offset = 1, .stride = 4, .maxCount = kOutputCount,
                                         .fields = kOutputFields};

const WireLayout& Layout();

}  // namespace MultiQamStatus
