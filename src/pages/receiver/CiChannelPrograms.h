#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "pages/receiver/CiProgramRecord.h"
#include "pages/receiver/ReceiverChannel.h"
#include "wire/WireLayout.h"

class WireRecord;

// The programs of one channel of the four-channel CI receiver (our design):
// 0x20 asks for a channel numbered 1-4 and is answered with the channel
// number, the program count and one 40-byte entry per program (at most 32):
// operation, program number, elementary stream count, IP output index,
// multicast flag, name. 0x22 writes the channel's list back the same way.
namespace CiChannelPrograms {

constexpr std::uint8_t kReadCommand = 0x20;
constexpr std::uint8_t kWriteCommand = 0x22;
constexpr std::size_t kMaxPrograms = 32;
constexpr std::size_t kEntrySize = 40;
constexpr std::size_t kMaxMulticast = 8;
constexpr std::uint32_t kMaxIpIndex = 64;

inline constexpr NamedValue kCastings[] = {{0, "Unicast"}, {1, "Multicast"}};

constexpr WireField kChannel = ReceiverChannel::kField;
constexpr WireField kCount{.name = "count", .label = "Programs", .offset = 1, .maximum = kMaxPrograms};
// Inside one entry.
constexpr WireField kOperation = CiProgramRecord::kOperation;
constexpr WireField kProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = 1, .width = 2};
constexpr WireField kStreams{.name = "streams", .label = "Elem.", .offset = 3};
constexpr WireField kIpIndex{.name = "ipIndex", .label = "IP Index", .offset = 4, .maximum = kMaxIpIndex};
constexpr WireField kCasting{.name = "casting", .label = "Unicast/Multicast", .offset = 5, .format = FieldFormat::kList,
                             .values = kCastings};
constexpr WireField kName{.name = "name", .label = "Program Name", .offset = 6, .width = 32, .format = FieldFormat::kText};

const WireLayout& Layout();
const WireRecordArray& Programs();

// What "Send" must refuse for `channel` (the list about to go out), given the
// lists last read or sent for the other channels: more than eight multicast
// outputs, or an IP index (other than 0, on a program not deleted) that
// another program uses. Empty when it may go.
std::string CheckSend(const WireRecord& channel, const std::map<std::uint32_t, WireRecord>& others);

}  // namespace CiChannelPrograms
