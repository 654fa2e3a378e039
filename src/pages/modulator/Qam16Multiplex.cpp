/*
 * Builds and parses the payloads of the 16-channel modulator's multiplex tab. Two layouts cover
 * the 0x24 refresh reply and one program record. Every request builder goes through Request, which
 * lays down the zero head and the big-endian input before a command-specific tail. Parsers check a
 * minimum length, decode the embedded program record and return nothing on failure; ParseProgram
 * also rejects the scrambler form. CarriedOn turns an output bitmask into a channel number.
 */
#include "pages/modulator/Qam16Multiplex.h"

#include <algorithm>

#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace Qam16Multiplex {

namespace {

namespace R = SasQam16ProgramRecord;

// The CA block's fields are shifted up by 16 to their place in the reply. They are joined with the
// reply head: byte 0, the module count at byte 1 and bytes 2..15 kept as read.
constexpr auto kCaFields = JoinFields(
    ShiftFields(std::array<WireField, 3>{SasCaBlock::kEncryptPeriod, SasCaBlock::kOutputMode, SasCaBlock::kReserved},
                kCaOffset),
    std::array<WireField, 3>{
        WireField{.name = "head0", .label = "Reply head", .offset = 0, .format = FieldFormat::kHex,
                  .role = FieldRole::kReserved},
        kModules,
        WireField{.name = "head2", .label = "Reply head", .offset = 2, .width = kCaOffset - 2,
                  .format = FieldFormat::kBytes, .role = FieldRole::kReserved}});
constexpr WireRecordArray kCaArrays[] = {{.name = "cas", .offset = kCaOffset, .stride = SasCasEntry::kSize,
                                          .maxCount = SasCaBlock::kCasCount, .fields = SasCasEntry::kFields}};
constexpr std::uint8_t kRefreshRequest[kRefreshRequestSize] = {};

constexpr WireLayout kCaReply{.name = "Qam16MultiplexCa",
                              .description = "Module count and CA block of the 16-channel IP QAM multiplex tab",
                              .readCommand = kRefreshCommand,
                              .size = kCaReplySize,
                              .minimumLength = kCaReplySize,
                              .fields = kCaFields,
                              .arrays = kCaArrays,
                              .request = {.initial = kRefreshRequest}};

// Twelve zero bytes serve as both the read request and the write prefix. kAddressFields put the
// input at bytes 8-9 (big-endian, at most 63) and the program index at byte 10 (at most 31).
constexpr std::uint8_t kAddress[12] = {};
constexpr WireField kAddressFields[] = {
    {.name = "input", .label = "Input", .offset = kInputOffset, .width = 2, .order = ByteOrder::kBig,
     .maximum = kMaxInputs - 1},
    {.name = "program", .label = "Program index", .offset = kProgramOffset, .maximum = kMaxPrograms - 1},
};


}  // namespace

const WireLayout& CaReplyLayout() { return kCaReply; }

const WireLayout& ProgramLayout() {
  // A function-local static, filled on first call from R::Layout()'s fields and arrays. The record
  // sits at byte 12, right after the 12-byte address.
  static const WireLayout layout{.name = "Qam16MultiplexProgram",
                                 .description = "One input program of the 16-channel IP QAM multiplex tab",
                                 .readCommand = kReadCommand,
                                 .writeCommand = kEditCommand,
                                 .size = R::kSize,
                                 .minimumLength = R::kSize,
                                 .fields = R::Layout().fields,
                                 .arrays = R::Layout().arrays,
                                 .request = {.initial = kAddress, .fields = kAddressFields},
                                 .recordOffset = kRecordOffset,
                                 .writePrefix = {.initial = kAddress, .fields = kAddressFields}};
  return layout;
}

bool IsScramblerForm(std::span<const std::uint8_t> payload) {
  // The length check comes first, so a payload of 7 bytes or fewer is never indexed.
  return payload.size() > kFormByte && payload[kFormByte] == kScramblerForm;
}

std::optional<unsigned> InputOf(std::span<const std::uint8_t> payload) {
  if (payload.size() < kInputOffset + 2) return std::nullopt;
  return LoadU16(payload.data() + kInputOffset, ByteOrder::kBig);
}

std::vector<std::uint8_t> Request(unsigned input, std::span<const std::uint8_t> tail) {
  // kHeadSize + 2 gives 10 zero bytes, and the input goes into bytes 8-9. For example, input 300
  // becomes 0x01 0x2C.
  std::vector<std::uint8_t> out(kHeadSize + 2, 0);
  StoreU16(out.data() + kInputOffset, std::uint16_t(input), ByteOrder::kBig);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<std::uint8_t> AnalyseRequest(unsigned input, bool pidRemap) {
  const std::uint8_t tail[] = {std::uint8_t(pidRemap ? 1 : 0)};
  return Request(input, tail);
}

std::vector<std::uint8_t> ReadRequest(unsigned input, unsigned index) {
  // Yields 12 bytes: the head, the input, the low byte of index at byte 10 and a zero at byte 11.
  const std::uint8_t tail[] = {std::uint8_t(index), 0};
  return Request(input, tail);
}

std::vector<std::uint8_t> AssignRequest(unsigned input, unsigned index, std::uint32_t outputWord) {
  // Puts the index at byte 10 and the output word little-endian at bytes 11-14, 15 bytes in all.
  // For example, word 0x5 goes out as 05 00 00 00.
  std::uint8_t tail[5] = {std::uint8_t(index)};
  StoreU32(tail + 1, outputWord, ByteOrder::kLittle);
  return Request(input, tail);
}

std::vector<std::uint8_t> EditRequest(unsigned input, unsigned index, const WireRecord& record) {
  // Starting from the 12-byte read request places the record at byte 12, which matches
  // kRecordOffset.
  std::vector<std::uint8_t> out = ReadRequest(input, index);
  const auto bytes = record.Encode();
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::optional<AnalyseReply> ParseAnalyse(std::span<const std::uint8_t> payload) {
  if (payload.size() < kAnalyseReplySize) return std::nullopt;
  // The 13-byte minimum covers bytes 8-9, so InputOf cannot be empty here.
  return AnalyseReply{*InputOf(payload), payload[12]};
}

std::optional<ProgramReply> ParseProgram(std::span<const std::uint8_t> payload) {
  if (payload.size() < kProgramReplySize || IsScramblerForm(payload)) return std::nullopt;
  auto record = WireRecord::Decode(R::Layout(), payload.subspan(kRecordOffset, R::kSize));
  if (!record) return std::nullopt;
  // Byte 11 is the device's program count, clamped to kMaxPrograms; for example, 40 reads as 32.
  return ProgramReply{*InputOf(payload), payload[kProgramOffset], std::min<std::size_t>(payload[11], kMaxPrograms),
                      *record};
}

std::optional<AssignReply> ParseAssign(std::span<const std::uint8_t> payload) {
  if (payload.size() < kAssignReplySize) return std::nullopt;
  auto record = WireRecord::Decode(R::Layout(), payload.subspan(kAssignRecordOffset, R::kSize));
  if (!record) return std::nullopt;
  return AssignReply{*InputOf(payload), payload[kProgramOffset],
                     LoadU32(payload.data() + kAssignWordOffset, ByteOrder::kLittle), *record};
}

std::optional<unsigned> CarriedOn(std::uint32_t outputWord, unsigned modules) {
  // Module counts above 4 count as 4, and only 4 bits per module are searched. With 2 modules,
  // word 0x30 gives 4, while 0x100 gives nothing because bit 8 lies past channel 7.
  const unsigned channels = std::min<unsigned>(modules, kMaxModules) * kChannelsPerModule;
  for (unsigned c = 0; c < channels; ++c)
    if (outputWord & (1u << c)) return c;
  return std::nullopt;
}

}  // namespace Qam16Multiplex
