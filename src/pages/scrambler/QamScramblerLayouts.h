#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/scrambler/ScramblerCasEntry.h"
#include "wire/WireLayout.h"

// The records of the QAM modulator with scrambler (0x3102): its CA record,
// program records, PID bitmap and status.
namespace QamScramblerCaRecord {

constexpr std::uint8_t kReadCommand = 0x24;
constexpr std::uint8_t kWriteCommand = 0x25;
constexpr std::size_t kSize = 1249;
constexpr std::size_t kCasCount = 4;
constexpr std::size_t kMasksOffset = 856;
constexpr std::size_t kPrograms = 64;

constexpr WireField kEncryptPeriod{.name = "encryptPeriod", .label = "Encrypt Period", .offset = 1112, .width = 2,
                                   .order = ByteOrder::kBig, .unit = "s"};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 1115, .width = 2};
constexpr WireField kIpInsertPort{.name = "ipInsertPort", .label = "IP Insert", .offset = 1119, .width = 2};
constexpr WireField kMask{.name = "mask", .label = "Scrambled streams", .offset = 0, .width = 4,
                          .format = FieldFormat::kHex};

inline constexpr WireRecordArray kCasArray{.name = "cas", .offset = 0, .stride = ScramblerCasEntry::kSize,
                                          .maxCount = kCasCount, .fields = ScramblerCasEntry::kFields};
inline constexpr WireField kMaskFields[] = {kMask};
// masks[k-1]: bit i set = stream i of program k is scrambled.
inline constexpr WireRecordArray kMaskArray{.name = "masks", .offset = kMasksOffset, .stride = 4,
                                           .maxCount = kPrograms, .fields = kMaskFields};

// Read with one byte 1, written whole.
const WireLayout& Layout();

}  // namespace QamScramblerCaRecord

// One bit per PID 0-8191 (PID p: bit 7 - p % 8 of byte p / 8): streams
// scrambled by PID whatever their program's mask says.
namespace QamScramblerPidBitmap {

constexpr std::uint8_t kReadCommand = 0x37;
constexpr std::uint8_t kWriteCommand = 0x38;
constexpr std::size_t kSize = 1024;

constexpr WireField kBitmap{.name = "bitmap", .label = "PID bitmap", .offset = 0, .width = kSize,
                            .format = FieldFormat::kBytes};

const WireLayout& Layout();

}  // namespace QamScramblerPidBitmap

// Status poll: ECMG/EMMG connections, the output rate and, from the full
// reply only, the ASI inputs (a clear bit is a connected input).
namespace QamScramblerStatus {

constexpr std::uint8_t kReadCommand = 0x26;
constexpr std::size_t kSize = 7;
constexpr std::size_t kMinimum = 3;

inline constexpr NamedValue kConnectionBits[] = {{0x01, "ECMG1"}, {0x02, "ECMG2"}, {0x04, "ECMG3"}, {0x08, "ECMG4"},
                                                 {0x10, "EMMG1"}, {0x20, "EMMG2"}, {0x40, "EMMG3"}, {0x80, "EMMG4"}};
inline constexpr NamedValue kAsiBits[] = {{0x01, "ASI-1 lost"}, {0x02, "ASI-2 lost"}};

constexpr WireField kConnections{.name = "connections", .label = "CAS Connect Status", .offset = 0,
                                 .format = FieldFormat::kFlags, .values = kConnectionBits};
constexpr WireField kRate{.name = "rate", .label = "Output rate", .offset = 1, .width = 2, .order = ByteOrder::kBig,
                          .unit = "packets/s"};
constexpr WireField kAsi{.name = "asi", .label = "ASI inputs", .offset = 3, .width = 4, .format = FieldFormat::kFlags,
                         .values = kAsiBits};

const WireLayout& Layout();

}  // namespace QamScramblerStatus

// One program as 0x3102 lists it: a 264-byte description, then 3 bytes
// kept. 0x21 answers [index, count, mask(4)] then the record; 0x23 writes
// [index] then the record.
namespace QamScramblerProgramRecord {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x23;
constexpr std::size_t kSize = 267;
constexpr std::size_t kReplyOffset = 6;
constexpr std::size_t kMaxStreams = 31;
constexpr std::size_t kMaxPrograms = 64;

constexpr WireField kName{.name = "name", .label = "Program Name", .offset = 1, .width = 32,
                          .format = FieldFormat::kText, .textLimit = 31};
constexpr WireField kServiceId{.name = "serviceId", .label = "Service ID", .offset = 65, .width = 2};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 71, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 75, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kStreamCount{.name = "streamCount", .label = "Number of streams", .offset = 77,
                                 .maximum = kMaxStreams};
constexpr WireField kStreamType{.name = "type", .label = "Stream type", .offset = 0, .format = FieldFormat::kHex};
constexpr WireField kStreamPid{.name = "pid", .label = "PID", .offset = 3, .width = 2, .format = FieldFormat::kHex,
                               .maximum = 0x1FFF};

inline constexpr WireField kStreamFields[] = {kStreamType, kStreamPid};
inline constexpr WireRecordArray kStreams{.name = "streams", .offset = 82, .stride = 5, .maxCount = kMaxStreams,
                                         .countField = "streamCount", .fields = kStreamFields};

inline constexpr WireField kRequestFields[] = {
    {.name = "program", .label = "Program index", .offset = 0, .minimum = 1, .maximum = kMaxPrograms}};

const WireLayout& Layout();

}  // namespace QamScramblerProgramRecord
