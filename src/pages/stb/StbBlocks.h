#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/stb/StbKeys.h"
#include "wire/WireLayout.h"

// What the STB IR controller keeps: the public block (key codes, delays and
// the sequence sent to every set-top box after power-on; read 0x33, write
// 0x34), the individual sequences of STB 1-64 in two parts of 32 (read 0x45,
// write 0x55, each naming its part) and the one-box control (0x43).
namespace StbBlocks {

constexpr std::uint8_t kPublicRead = 0x33;
constexpr std::uint8_t kPublicWrite = 0x34;
constexpr std::uint8_t kPartRead = 0x45;
constexpr std::uint8_t kPartWrite = 0x55;
constexpr std::uint8_t kControl = 0x43;

constexpr std::size_t kPublicSize = 196;
constexpr std::size_t kPublicPairs = 48;
constexpr std::size_t kEntrySize = 44;
constexpr std::size_t kEntryPairs = 22;
constexpr std::size_t kStbCount = 64;
constexpr std::size_t kStbsPerPart = 32;
constexpr std::size_t kPartBytes = kEntrySize * kStbsPerPart;  // 1408
constexpr std::size_t kPartSize = 1 + kPartBytes;              // part number first

// Public block.
constexpr WireField kKeyCode{.name = "code", .label = "Key code", .offset = 0, .width = 4, .format = FieldFormat::kHex,
                             .maximum = 0xFFFFFF};
constexpr WireField kUnused{.name = "unused", .label = "Unused", .offset = 84, .width = 10,
                            .format = FieldFormat::kBytes, .role = FieldRole::kZeroed};
constexpr WireField kPowerOnDelay{.name = "powerOnDelay", .label = "PowerON Delay", .offset = 94, .width = 2, .unit = "s"};
constexpr WireField kKeyDelay{.name = "keyDelay", .label = "Key Delay", .offset = 96, .width = 2, .unit = "ms",
                              .maximum = StbKeys::kMaxDelayMs};
constexpr WireField kNumberDelay{.name = "numDelay", .label = "Num Delay", .offset = 98, .width = 2, .unit = "ms",
                                 .maximum = StbKeys::kMaxDelayMs};
constexpr WireField kPublicSequence{.name = "publicCmd", .label = "Public sequence", .offset = 100,
                                    .width = 2 * kPublicPairs, .format = FieldFormat::kBytes};

// Individual part.
constexpr WireField kPart{.name = "part", .label = "Part", .offset = 0, .minimum = 1, .maximum = 2};
constexpr WireField kEntrySequence{.name = "cmd", .label = "Sequence", .offset = 0, .width = kEntrySize,
                                   .format = FieldFormat::kBytes};

// One-box control.
inline constexpr NamedValue kActions[] = {{1, "SetOne"}, {2, "Vol+"}, {3, "Vol-"}};
constexpr WireField kStbIndex{.name = "stb", .label = "STB index (0 = STB 1)", .offset = 0, .maximum = kStbCount - 1};
constexpr WireField kAction{.name = "action", .label = "Action", .offset = 1, .format = FieldFormat::kList,
                            .values = kActions};

const WireLayout& PublicLayout();   // StbPublicBlock
const WireRecordArray& KeyCodes();  // 21 codes, key index k at 4(k-1)
const WireLayout& PartLayout();     // StbCommandPart: reply and write carry the part number, then 32 entries
const WireRecordArray& PartEntries();
const WireLayout& ControlLayout();  // StbControl: write-only

// The read requests of the public block and of part 1 or 2.
std::vector<std::uint8_t> PublicRequestBytes();
std::vector<std::uint8_t> PartRequest(std::uint8_t part);

}  // namespace StbBlocks
