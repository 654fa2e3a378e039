/*
 * Declares each adapter's fields by byte offset within its reply. The exception is kKbps, whose
 * offset is within one element of the rate array. List fields map wire values to the names of the
 * choices. Fields with the zeroed role hold reserved bytes. Settings and status of each adapter
 * share the 0x33/0x34 and 0x40 commands, and the .cpp joins these fields into layouts.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Settings (0x33 read, 0x34 write) and status (0x40, get-only) of the E1
// and DS3 adapters and the ASI distributor. Bitrates are kbit/s.

namespace E1Mode {

// Mode values run from 1 to 4, not from 0, so the wire value is the list position plus one.
inline constexpr NamedValue kModes[] = {{1, "1*E1"}, {2, "2*E1"}, {3, "3*E1"}, {4, "4*E1"}};
constexpr WireField kMode{.name = "mode", .label = "E1 Mode", .offset = 0, .format = FieldFormat::kList,
                          .values = kModes};
// The wire value is kbit/s, as the header comment says. The field is labelled in Mbps with three
// decimals.
constexpr WireField kAsiToE1Kbps{.name = "asiToE1Kbps", .label = "ASI=>E1", .offset = 0, .width = 4,
                                 .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
constexpr WireField kE1ToAsiKbps{.name = "e1ToAsiKbps", .label = "E1=>ASI", .offset = 4, .width = 4,
                                 .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
// Bits 0 to 3 are E1 links 1 to 4, and bit 4 (kAsiLockBit) is the ASI lock.
constexpr WireField kLock{.name = "lock", .label = "Lock bits (E1 1-4, ASI)", .offset = 8, .format = FieldFormat::kHex};
constexpr std::uint32_t kAsiLockBit = 0x10;

const WireLayout& Layout();
const WireLayout& StatusLayout();

}  // namespace E1Mode

namespace Ds3Channels {

// Wire values 0 to 7 select DS3 channels 1 to 8.
inline constexpr NamedValue kChannels[] = {{0, "DS3-->1"}, {1, "DS3-->2"}, {2, "DS3-->3"}, {3, "DS3-->4"},
                                           {4, "DS3-->5"}, {5, "DS3-->6"}, {6, "DS3-->7"}, {7, "DS3-->8"}};
// Reserved bytes 0 to 44 precede the two channel bytes.
constexpr WireField kHead{.name = "head", .label = "Reserved", .offset = 0, .width = 45, .format = FieldFormat::kBytes,
                          .role = FieldRole::kZeroed};
constexpr WireField kAsiToDs3{.name = "asiToDs3", .label = "ASI To DS3", .offset = 45, .format = FieldFormat::kList,
                              .values = kChannels};
constexpr WireField kDs3ToAsi{.name = "ds3ToAsi", .label = "DS3 To ASI", .offset = 46, .format = FieldFormat::kList,
                              .values = kChannels};
// Bytes 47 to 78 may be missing from a reply, which is why minimumLength is 47.
constexpr WireField kTail{.name = "tail", .label = "Reserved", .offset = 47, .width = 32, .format = FieldFormat::kBytes,
                          .role = FieldRole::kZeroed};
constexpr WireField kAsiToDs3Kbps{.name = "asiToDs3Kbps", .label = "ASI=>DS3 Bitrate", .offset = 0, .width = 4,
                                  .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
constexpr WireField kDs3ToAsiKbps{.name = "ds3ToAsiKbps", .label = "DS3=>ASI Bitrate", .offset = 4, .width = 4,
                                  .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
// Bit 0: DS3 to ASI locked; bit 1: ASI to DS3 locked.
constexpr WireField kLock{.name = "lock", .label = "Lock bits", .offset = 8, .format = FieldFormat::kHex};

const WireLayout& Layout();
const WireLayout& StatusLayout();

}  // namespace Ds3Channels

namespace AsiDistributor {

// Wire value 0 means automatic switching, so the page checks Auto Switch exactly when this byte is
// 0.
inline constexpr NamedValue kSwitchings[] = {{0, "Auto"}, {1, "Manual"}};
inline constexpr NamedValue kInputs[] = {{0, "ASI IN 1"}, {1, "ASI IN 2"}};
constexpr WireField kSwitching{.name = "switching", .label = "Auto Switch", .offset = 0, .format = FieldFormat::kList,
                               .values = kSwitchings};
// The input byte chooses between the two inputs, 0 or 1.
constexpr WireField kInput{.name = "input", .label = "Input", .offset = 1, .format = FieldFormat::kList,
                           .values = kInputs};
// Two bytes at offsets 2 and 3 hold a whole number of Mbps.
constexpr WireField kBitrate{.name = "bitrate", .label = "BitRate", .offset = 2, .width = 2, .unit = "Mbps"};
constexpr WireField kTail{.name = "tail", .label = "Reserved", .offset = 4, .width = 8, .format = FieldFormat::kBytes,
                          .role = FieldRole::kZeroed};
// 0: neither input locked, 1: input 1, 2: input 2.
constexpr WireField kLockState{.name = "lock", .label = "Lock Status", .offset = 0};
// Input 1 has two rates and input 2 has two, so the status carries four.
constexpr std::size_t kRatesPerInput = 2;
constexpr WireField kKbps{.name = "kbps", .label = "BitRate", .offset = 0, .width = 4, .format = FieldFormat::kScaled,
                          .decimals = 3, .unit = "Mbps"};

const WireLayout& Layout();
const WireLayout& StatusLayout();
// Input 1's two rates, then input 2's.
const WireRecordArray& Rates();

}  // namespace AsiDistributor
