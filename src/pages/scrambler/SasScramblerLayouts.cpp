/*
 * Defines the wire layouts for the scrambler tab's other exchanges: the CA block in its encoder
 * and 16-channel framings, the connection status byte, the per-input program record, the multiplex
 * and 16-channel program framings, and the encoder AC index table. Each layout is a
 * namespace-scope constexpr WireLayout returned by reference. It brings together the command
 * bytes, record size, fields, arrays, request bytes, reply offset and write prefix. The program
 * layouts build their fields from SasProgramFields::kCommon, so their offsets follow the record
 * definitions.
 */
#include "pages/scrambler/SasScramblerLayouts.h"

#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace {

// Zero request bodies: 16 bytes for the encoder CA block and the AC index table, and 17 for the
// 16-channel CA request.
constexpr std::uint8_t kZeros16[16] = {};
constexpr std::uint8_t kZeros17[17] = {};

// Both CA layouts share these fields and the CAS array, and differ only in framing.
constexpr WireField kCaFields[] = {SasCaBlock::kEncryptPeriod, SasCaBlock::kOutputMode, SasCaBlock::kReserved};
constexpr WireRecordArray kCaArrays[] = {SasCaBlock::kCasArray};

}  // namespace

namespace SasCaSettings {
namespace {
// Requests and writes both start with 16 zero bytes. A write counts as accepted when reply byte 0
// is 0.
constexpr WireLayout kEncoder{.name = "SasCaSettingsEncoder",
                              .description = "CA block of the SAS encoders: four CA entries, encrypt period",
                              .readCommand = SasCaBlock::kReadCommand,
                              .writeCommand = SasCaBlock::kWriteCommand,
                              .size = SasCaBlock::kSize,
                              .minimumLength = SasCaBlock::kSize,
                              .fields = kCaFields,
                              .arrays = kCaArrays,
                              .request = {.initial = kZeros16},
                              .recordOffset = SasCaBlock::kReplyOffset,
                              .writePrefix = {.initial = kZeros16},
                              .writeStatus = {.checked = true, .offset = 0, .accepted = 0}};
// There is no write prefix here, so the block goes out bare, as CaWrite sends it for non-encoder
// forms.
constexpr WireLayout kQam16{.name = "SasCaSettingsQam16",
                            .description = "CA block of the 16-channel IP QAM modulator: four CA entries, encrypt "
                                           "period",
                            .readCommand = SasCaBlock::kReadCommand,
                            .writeCommand = SasCaBlock::kWriteCommand,
                            .size = SasCaBlock::kSize,
                            .minimumLength = SasCaBlock::kSize,
                            .fields = kCaFields,
                            .arrays = kCaArrays,
                            .request = {.initial = kZeros17},
                            .recordOffset = SasCaBlock::kReplyOffset,
                            .writeStatus = {.checked = true, .offset = 0, .accepted = 0}};
}  // namespace
const WireLayout& EncoderLayout() { return kEncoder; }
const WireLayout& Qam16Layout() { return kQam16; }
}  // namespace SasCaSettings

namespace SasStatus {
namespace {
constexpr WireField kFields[] = {kConnections};
// The status reply is a single byte described by kConnections.
constexpr WireLayout kLayout{.name = "SasStatus",
                             .description = "ECMG and EMMG connections of the SAS devices",
                             .readCommand = kReadCommand,
                             .size = 1,
                             .minimumLength = 1,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace SasStatus

namespace SasInputProgramRecord {
namespace {
// The multiplex record's fields up to the stream scramble states; what
// follows them there is the multiplex devices' own.
constexpr std::size_t kShared = 19;
// Slot 0 holds kScramble. The next 19 slots copy kCommon from inputName through streamScramble1,
// and the last slot covers bytes 258 to kSize as reserved, giving 21 entries.
constexpr std::array<WireField, kShared + 2> Fields() {
  std::array<WireField, kShared + 2> out{};
  out[0] = kScramble;
  for (std::size_t i = 0; i < kShared; ++i) out[i + 1] = SasProgramFields::kCommon[i];
  out[kShared + 1] = SasProgramFields::ReservedBytes("reserved258", 258, kSize - 258);
  return out;
}
constexpr auto kFields = Fields();
// This form has no selector marker at byte 253, so 32 streams fit. Their 5-byte entries end at 98
// + 32 * 5 = 258, where the reserved bytes begin.
constexpr WireRecordArray kArrays[] = {{.name = "streams",
                                        .offset = SasProgramFields::kStreamsOffset,
                                        .stride = SasProgramFields::kStreamStride,
                                        .maxCount = 32,
                                        .countField = "streamCount",
                                        .fields = SasProgramFields::kStreamFields}};
// The read request is [input, program, 1], with indexes filled by kRequestFields. Writes carry the
// two index bytes only, as InputProgramWrite builds them.
constexpr std::uint8_t kRequest[] = {0, 0, 1};
constexpr std::uint8_t kPrefix[] = {0, 0};
constexpr WireLayout kLayout{.name = "SasInputProgramRecord",
                             .description = "Program of one input of the per-input SAS QAM modulator (322 bytes)",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest, .fields = kRequestFields},
                             .recordOffset = kReplyOffset,
                             .writePrefix = {.initial = kPrefix, .fields = kRequestFields}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace SasInputProgramRecord

namespace SasMuxScramblerProgram {
namespace {
namespace M = SasMuxProgramRecord;
// The fields and stream array are those of the plain multiplex record; only the framing differs.
constexpr auto kFields = JoinFields(std::array<WireField, 1>{M::kOutputs}, SasProgramFields::kCommon);
constexpr WireRecordArray kArrays[] = {M::kStreams};
constexpr std::uint8_t kRequest[] = {0, 0, 1};
// Channel 0-3 and program 0-63 match the four channels and 64 programs per channel that
// SasScramblerData keeps.
constexpr WireField kRequestFields[] = {
    {.name = "channel", .label = "Channel", .offset = 0, .maximum = 3},
    {.name = "program", .label = "Program index", .offset = 1, .maximum = 63},
};
// The write prefix is the two source bytes and then the more-or-last flag, defaulting to kLast.
// This is the order MuxProgramWrite uses.
constexpr std::uint8_t kPrefix[] = {0, 0, kLast};
constexpr WireField kPrefixFields[] = {
    {.name = "source1", .label = "Source byte 1", .offset = 0},
    {.name = "source2", .label = "Source byte 2", .offset = 1},
    {.name = "more", .label = "More follow (1) or last (2)", .offset = 2, .minimum = 1, .maximum = 2},
};
constexpr WireLayout kLayout{.name = "SasMuxScramblerProgram",
                             .description = "Program of the multiplexing SAS devices as their scrambler tab reads it",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = M::kSize,
                             .minimumLength = M::kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest, .fields = kRequestFields},
                             .recordOffset = kReplyOffset,
                             .writePrefix = {.initial = kPrefix, .fields = kPrefixFields}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace SasMuxScramblerProgram

namespace SasQam16ScramblerProgram {
namespace {
namespace Q = SasQam16ProgramRecord;
constexpr auto kFields = JoinFields(std::array<WireField, 1>{Q::kChannels},
                                    ShiftFields(SasProgramFields::kCommon, Q::kShift));
constexpr WireRecordArray kArrays[] = {Q::kStreams};
// The head puts kScramblerForm at byte 7 and zeros everywhere else. The write prefix reuses this
// head with kWriteFields.
constexpr std::uint8_t kRequest[kHeadSize] = {0, 0, 0, 0, 0, 0, 0, kScramblerForm, 0, 0, 0, 0};
// Replies whose form byte differs come from another page's program form and do not match this
// layout, just as TakeQam16Program ignores them.
constexpr WireGuard kGuards[] = {{.offset = kFormOffset, .value = kScramblerForm}};
constexpr WireLayout kLayout{.name = "SasQam16ScramblerProgram",
                             .description = "Program of the 16-channel IP QAM modulator as its scrambler tab reads it",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = Q::kSize,
                             .minimumLength = Q::kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest, .fields = kRequestFields},
                             .recordOffset = kReplyOffset,
                             .replyGuards = kGuards,
                             .writePrefix = {.initial = kRequest, .fields = kWriteFields}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace SasQam16ScramblerProgram

namespace SasEncoderAcIndexTable {
namespace {
constexpr WireRecordArray kArrays[] = {kPrograms};
// This layout has an array only and no scalar fields. The record sits kHead bytes into the reply,
// and both the request and the write start with 16 zero bytes.
constexpr WireLayout kLayout{.name = "SasEncoderAcIndexTable",
                             .description = "AC index of each encoder program for CAS 1 to 4",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .arrays = kArrays,
                             .request = {.initial = kZeros16},
                             .recordOffset = kHead,
                             .writePrefix = {.initial = kZeros16}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace SasEncoderAcIndexTable
