/*
 * Describes one channel's program list as a record with the channel number, a program count and up
 * to 32 entries of 40 bytes. `CheckSend` examines a list before it is sent. It counts the
 * multicast entries against the limit of eight. It then compares each IP index in use with the
 * channel's other programs and with the lists kept for the other channels. Entries marked with
 * operation 3 and entries with IP index 0 are left out of these checks.
 */
#include "pages/receiver/CiChannelPrograms.h"

#include <array>
#include <cstdio>
#include <vector>

#include "wire/WireRecord.h"

namespace CiChannelPrograms {

namespace {

// Operation value 3 marks a deleted program; both checks skip entries with it.
constexpr std::uint32_t kDelete = 3;

// The named fields end at byte 37; the reserved pair fills each entry to 40 bytes.
constexpr WireField kEntryFields[] = {
    kOperation, kProgramNumber, kStreams, kIpIndex, kCasting, kName,
    {.name = "reserved", .label = "Reserved", .offset = 38, .width = 2, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved}};
// Entries start at byte 2, after the channel and count bytes, and their number is read from the
// "count" field.
constexpr WireRecordArray kArrays[] = {{.name = "programs",
                                        .offset = 2,
                                        .stride = kEntrySize,
                                        .maxCount = kMaxPrograms,
                                        .countField = "count",
                                        .fields = kEntryFields}};
constexpr WireField kFields[] = {kChannel, kCount};
// Full size is 2 + 32 × 40 = 1282 bytes; the minimum of 2 lets a list with fewer entries decode.
constexpr WireLayout kLayout{.name = "CiChannelPrograms",
                             .description = "Programs of one channel of the four-channel CI receiver (our design)",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = 2 + kMaxPrograms * kEntrySize,
                             .minimumLength = 2,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = ReceiverChannel::kRequest};

struct Output {
  std::uint32_t channel, program, ipIndex;
};

// The IP outputs a channel's list uses.
void CollectOutputs(const WireRecord& list, std::vector<Output>& out) {
  const std::uint32_t channel = list.Get(kChannel);
  for (std::size_t k = 0; k < list.ElementCount(kArrays[0]); ++k) {
    const std::uint32_t index = list.GetElement(kArrays[0], k, kIpIndex);
    // Index 0 takes no IP output, and deleted programs give theirs up, so neither is collected.
    if (index != 0 && list.GetElement(kArrays[0], k, kOperation) != kDelete)
      out.push_back({channel, list.GetElement(kArrays[0], k, kProgramNumber), index});
  }
}

std::string Format(const char* format, std::uint32_t a, std::uint32_t b) {
  char text[96];
  // Messages longer than 95 characters are cut off; the values are passed as `int` to match `%d`.
  std::snprintf(text, sizeof text, format, int(a), int(b));
  return text;
}

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireRecordArray& Programs() { return kArrays[0]; }

std::string CheckSend(const WireRecord& channel, const std::map<std::uint32_t, WireRecord>& others) {
  const std::uint32_t number = channel.Get(kChannel);
  std::size_t multicast = 0;
  for (std::size_t k = 0; k < channel.ElementCount(kArrays[0]); ++k)
    if (channel.GetElement(kArrays[0], k, kCasting) == 1 && channel.GetElement(kArrays[0], k, kOperation) != kDelete)
      ++multicast;
  if (multicast > kMaxMulticast)
    return Format("Channel(%d) only support MAX (8) Multicast IP output,not (%d)", number, std::uint32_t(multicast));
  // The chain ends after a multicast refusal without checking IP indexes.
  std::vector<Output> own, taken;
  CollectOutputs(channel, own);
  for (const auto& [other, list] : others)
    if (other != number) CollectOutputs(list, taken);
  // The first conflict found is returned. For example, programs 7 and 9 of this channel both on
  // index 5 name program 9; a clash with another channel names that channel's program.
  for (std::size_t i = 0; i < own.size(); ++i) {
    // The other programs of this channel count as taken too; the message
    // names the later of the two.
    for (std::size_t j = i + 1; j < own.size(); ++j)
      if (own[j].ipIndex == own[i].ipIndex)
        return Format("IP Index:conflict with channel(%d) program(%d)", own[j].channel, own[j].program);
    for (const Output& t : taken)
      if (t.ipIndex == own[i].ipIndex) return Format("IP Index:conflict with channel(%d) program(%d)", t.channel, t.program);
  }
  return {};
}

}  // namespace CiChannelPrograms
