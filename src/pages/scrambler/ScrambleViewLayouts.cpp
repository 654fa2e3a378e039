/*
 * Builds constant wire layouts for the ASI scrambler's program record, CA record, basic block,
 * fixed control words and status. Each one ties the block's read and write commands, full size,
 * the shortest reply length it accepts and its fields and record arrays together; the program
 * record also describes its request bytes, the reply offset of the record and the prefix its
 * writes carry. Every Layout() returns a reference to a namespace-scope constant, so callers share
 * one object.
 */
#include "pages/scrambler/ScrambleViewLayouts.h"

namespace ScramblerProgramRecord {
namespace {
// The fields declared with the record, listed beside the stream array.
constexpr WireField kFields[] = {kServiceId, kPmtPid, kPcrPid, kName, kStreamCount};
constexpr WireRecordArray kArrays[] = {kStreams};
// The read request's byte 1 is the 1-based program index, limited to 1-kMaxPrograms.
constexpr WireField kRequestFields[] = {
    {.name = "program", .label = "Program index", .offset = 1, .minimum = 1, .maximum = kMaxPrograms}};
// Writes lead with [index, count], index 1-kMaxPrograms and count 0-kMaxPrograms, the same head
// ScrambleViewData::ProgramWrite builds.
constexpr WireField kPrefixFields[] = {
    {.name = "program", .label = "Program index", .offset = 0, .minimum = 1, .maximum = kMaxPrograms},
    {.name = "count", .label = "Number of programs", .offset = 1, .maximum = kMaxPrograms}};
// Default request bytes, asking for program 1 until the request field is set.
constexpr std::uint8_t kRequest[] = {1, 1};
constexpr std::uint8_t kPrefix[] = {1, 1};
// recordOffset skips the reply's head so the record's fields are read from where it starts.
constexpr WireLayout kLayout{.name = "ScramblerProgramRecord",
                             .description = "Program of the ASI scrambler's input: service ID, PIDs, name, streams",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest, .fields = kRequestFields},
                             .recordOffset = kReplyOffset,
                             .writePrefix = {.initial = kPrefix, .fields = kPrefixFields}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace ScramblerProgramRecord

namespace ScramblerCaRecord {
namespace {
// Bytes 1116-1117 are listed as reserved beside the named fields and the CAS and mask arrays.
constexpr WireField kFields[] = {
    kTotalBitrate,
    kEncryptPeriod,
    kProgramCount,
    {.name = "reserved1116", .label = "Reserved", .offset = 1116, .width = 2, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
};
constexpr WireRecordArray kArrays[] = {kCasArray, kMaskArray};
// The CA record's read request is the single byte 1.
constexpr std::uint8_t kRequest[] = {1};
constexpr WireLayout kLayout{.name = "ScramblerCaRecord",
                             .description = "CA record of the ASI scrambler: four CA entries, program masks, total "
                                            "bitrate, encrypt period, program count",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace ScramblerCaRecord

namespace ScramblerBasic {
namespace {
// Reserved spans cover bytes 2-3 and 5 up to the end of the block; the named fields lie outside
// them.
constexpr WireField kFields[] = {
    kTsId,
    kOptions,
    kBitmap,
    {.name = "reserved2", .label = "Reserved", .offset = 2, .width = 2, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved5", .label = "Reserved", .offset = 5, .width = kBlockSize - 5, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
};
// size spans the block plus bitmap while minimumLength is the block alone, matching TakeBasic,
// which keeps a block that arrives without its bitmap.
constexpr WireLayout kLayout{.name = "ScramblerBasic",
                             .description = "Basic block of the ASI scrambler: output TS ID, SDT insertion; the PID "
                                            "bitmap behind it",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kBlockSize,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace ScramblerBasic

namespace ScramblerControlWords {
namespace {
// One flag per program, then the words; ScrambleViewData indexes both by offset.
constexpr WireField kFields[] = {kFlags, kWords};
constexpr WireLayout kLayout{.name = "ScramblerControlWords",
                             .description = "Fixed control words of the ASI scrambler: a flag per program and the "
                                            "words (secret)",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace ScramblerControlWords

namespace ScramblerStatus {
namespace {
constexpr WireField kFields[] = {kConnections, kRate};
// No write command: this layout only reads the status.
constexpr WireLayout kLayout{.name = "ScramblerStatus",
                             .description = "Status of the ASI scrambler: CAS connections and output rate",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace ScramblerStatus
