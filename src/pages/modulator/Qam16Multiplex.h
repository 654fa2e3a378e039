#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wire/WireLayout.h"
#include "wire/WireRecord.h"

// The exchanges of the 16-channel IP QAM modulator's multiplex tab. Every
// payload starts with eight bytes (zero in requests; the device echoes them)
// and the input number, big-endian, in bytes 8-9. Byte 7 = 1 marks the
// scrambler tab's form of the same codes on this device.
namespace Qam16Multiplex {

constexpr std::uint8_t kAnalyseCommand = 0x20;
constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kAssignCommand = 0x22;
constexpr std::uint8_t kEditCommand = 0x23;
constexpr std::uint8_t kRefreshCommand = 0x24;

constexpr std::size_t kFormByte = 7;
constexpr std::uint8_t kScramblerForm = 1;
constexpr std::size_t kInputOffset = 8;
constexpr std::size_t kProgramOffset = 10;
constexpr std::size_t kHeadSize = 8;
constexpr std::size_t kRefreshRequestSize = 9;

constexpr std::size_t kMaxInputs = 64;
constexpr std::size_t kGroupSize = 8;
// Programs kept per input; more from the device are not read.
constexpr std::size_t kMaxPrograms = 32;
constexpr std::size_t kMaxModules = 4;
constexpr std::size_t kChannelsPerModule = 4;

// 0x24 reply: module count at byte 1, the SAS CA block from byte 16.
constexpr std::size_t kCaOffset = 16;
constexpr std::size_t kCaReplySize = 218;
constexpr WireField kModules{.name = "modules", .label = "Modules", .offset = 1, .minimum = 1, .maximum = 4};
const WireLayout& CaReplyLayout();

// 0x21 [head, input, index, 0] -> [head, input, index, count, record];
// written by 0x23 [head, input, index, 0, record].
constexpr std::size_t kRecordOffset = 12;
constexpr std::size_t kProgramReplySize = 298;
const WireLayout& ProgramLayout();

// True for a reply in the scrambler tab's form, which this tab leaves alone.
bool IsScramblerForm(std::span<const std::uint8_t> payload);
// The input number of bytes 8-9; nothing when the payload is shorter.
std::optional<unsigned> InputOf(std::span<const std::uint8_t> payload);

// Requests: the zero head, the input number, then `tail`.
std::vector<std::uint8_t> Request(unsigned input, std::span<const std::uint8_t> tail);
std::vector<std::uint8_t> AnalyseRequest(unsigned input, bool pidRemap);
std::vector<std::uint8_t> ReadRequest(unsigned input, unsigned index);
std::vector<std::uint8_t> AssignRequest(unsigned input, unsigned index, std::uint32_t outputWord);
std::vector<std::uint8_t> EditRequest(unsigned input, unsigned index, const WireRecord& record);

// 0x20 reply (13 bytes): the input's state at byte 12: 0 no stream, 255
// unlocked, else analysed.
constexpr std::size_t kAnalyseReplySize = 13;
constexpr std::uint8_t kNoStream = 0;
constexpr std::uint8_t kUnlocked = 255;
struct AnalyseReply {
  unsigned input = 0;
  std::uint8_t state = 0;
};
std::optional<AnalyseReply> ParseAnalyse(std::span<const std::uint8_t> payload);

// 0x21 reply: only whole records of the tab's own form; the count bounded
// by kMaxPrograms.
struct ProgramReply {
  unsigned input = 0;
  unsigned index = 0;
  std::size_t count = 0;
  WireRecord record;
};
std::optional<ProgramReply> ParseProgram(std::span<const std::uint8_t> payload);

// 0x22 reply (301 bytes): the new output word (little-endian) at 11, the
// new record at 15.
constexpr std::size_t kAssignWordOffset = 11;
constexpr std::size_t kAssignRecordOffset = 15;
constexpr std::size_t kAssignReplySize = 301;
struct AssignReply {
  unsigned input = 0;
  unsigned index = 0;
  std::uint32_t outputWord = 0;
  WireRecord record;
};
std::optional<AssignReply> ParseAssign(std::span<const std::uint8_t> payload);

// The QAM channel (0-based) a program is carried on: the lowest of its
// output bits among the first 4 x modules; nothing when none is set.
std::optional<unsigned> CarriedOn(std::uint32_t outputWord, unsigned modules);

}  // namespace Qam16Multiplex
