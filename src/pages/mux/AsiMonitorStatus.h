#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// What the ASI monitor polls every second with 0x40: the output's program
// count, its bitrate, the input lock bits and the lock-bitrate value. The
// two-output multiplexer is asked per output ([1] for A, then [2] for B) and
// answers the same seven bytes.
namespace AsiMonitorStatus {

constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::size_t kSize = 7;
constexpr std::size_t kInputCount = 8;

inline constexpr NamedValue kLockBits[] = {{0x01, "IN-1"}, {0x02, "IN-2"}, {0x04, "IN-3"}, {0x08, "IN-4"},
                                           {0x10, "IN-5"}, {0x20, "IN-6"}, {0x40, "IN-7"}, {0x80, "IN-8"}};

constexpr WireField kProgramCount{.name = "programCount", .label = "Program Count", .offset = 0};
constexpr WireField kBitrate{.name = "bitrate", .label = "BitRate", .offset = 1, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbit/s"};
constexpr WireField kLocked{.name = "locked", .label = "Input lock", .offset = 5, .format = FieldFormat::kFlags,
                            .values = kLockBits};
constexpr WireField kLockBitrate{.name = "lockBitrate", .label = "Lock Bitrate", .offset = 6,
                                 .format = FieldFormat::kHex};

inline constexpr WireField kRequestFields[] = {{.name = "output", .label = "Output", .offset = 0, .minimum = 1,
                                                .maximum = 2}};

// Single-output devices: an empty poll.
const WireLayout& Layout();
// The two-output multiplexer: the poll names the output.
const WireLayout& ABLayout();

}  // namespace AsiMonitorStatus
