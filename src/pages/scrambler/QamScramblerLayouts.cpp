/*
 * Assembles the wire layouts of the four record types from the fields and arrays declared in the
 * header, and each namespace's Layout() returns its constexpr object. The CA record and the
 * program record combine plain fields with record arrays: CA entries plus masks, and streams. The
 * PID bitmap is a single bytes field, and the status layout has only a read command. The Reserved
 * entries name byte gaps that no declared field covers.
 */
#include "pages/scrambler/QamScramblerLayouts.h"

namespace QamScramblerCaRecord {
namespace {
// The masks end at 856 + 64*4 = 1112, where the encrypt period starts. The last reserved run, 1121
// + 128, ends at 1249, the record size.
constexpr WireField kFields[] = {
    kEncryptPeriod,
    kTsId,
    kIpInsertPort,
    {.name = "reserved1114", .label = "Reserved", .offset = 1114, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved1117", .label = "Reserved", .offset = 1117, .width = 2, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved1121", .label = "Reserved", .offset = 1121, .width = 128, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
};
constexpr WireRecordArray kArrays[] = {kCasArray, kMaskArray};
constexpr std::uint8_t kRequest[] = {1};
constexpr WireLayout kLayout{.name = "QamScramblerCaRecord",
                             .description = "CA record of the QAM modulator with scrambler: four CA entries, "
                                            "program masks, encrypt period, TS ID, IP insertion port",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest}};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace QamScramblerCaRecord

namespace QamScramblerPidBitmap {
namespace {
// The whole 1024-byte bitmap is one bytes field; QamScramblerData reads and sets the individual
// PID bits.
constexpr WireField kFields[] = {kBitmap};
constexpr WireLayout kLayout{.name = "QamScramblerPidBitmap",
                             .description = "PIDs scrambled by PID on the QAM modulator with scrambler",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace QamScramblerPidBitmap

namespace QamScramblerStatus {
namespace {
constexpr WireField kFields[] = {kConnections, kRate, kAsi};
// minimumLength 3 covers the connections byte and the 2-byte rate, while the ASI flags at bytes
// 3-6 need all 7 bytes. No write command is set.
constexpr WireLayout kLayout{.name = "QamScramblerStatus",
                             .description = "Status of the QAM modulator with scrambler: CAS connections, output "
                                            "rate, ASI inputs",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kMinimum,
                             .fields = kFields};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace QamScramblerStatus

namespace QamScramblerProgramRecord {
namespace {
// The gaps are byte 0, bytes 33-64 after the 32-byte name, 67-70, 73-74, 78-81 before the streams
// at 82, and the trailing bytes 264-266.
constexpr WireField kFields[] = {
    kName,
    kServiceId,
    kPmtPid,
    kPcrPid,
    kStreamCount,
    {.name = "reserved0", .label = "Reserved", .offset = 0, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved33", .label = "Reserved", .offset = 33, .width = 32, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved67", .label = "Reserved", .offset = 67, .width = 4, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved73", .label = "Reserved", .offset = 73, .width = 2, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved78", .label = "Reserved", .offset = 78, .width = 4, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
    {.name = "reserved264", .label = "Reserved", .offset = 264, .width = 3, .format = FieldFormat::kBytes,
     .role = FieldRole::kReserved},
};
// The stream array holds 31 entries of 5 bytes from offset 82; its count comes from the
// streamCount byte at 77.
constexpr WireRecordArray kArrays[] = {kStreams};
// The read request is [1, 1]. kRequestFields names byte 0 as the program index, limited to 1-64.
constexpr std::uint8_t kRequest[] = {1, 1};
// A write frame starts with the single program-index byte before the 267-byte record.
constexpr std::uint8_t kPrefix[] = {1};
// recordOffset 6 skips the 2 + 4 head bytes (index, count, mask) of a 0x21 reply.
constexpr WireLayout kLayout{.name = "QamScramblerProgramRecord",
                             .description = "Program of the QAM modulator with scrambler: name, service ID, PIDs, "
                                            "streams",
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
}  // namespace QamScramblerProgramRecord
