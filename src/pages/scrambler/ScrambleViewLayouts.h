#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/scrambler/QamScramblerLayouts.h"
#include "pages/scrambler/ScramblerCasEntry.h"
#include "wire/WireLayout.h"

// The records of the ASI scrambler (0x3101): its programs, CA record, basic
// block with the PID bitmap, control words and status.

// One program of the analysed input (135 bytes). 0x21 (0x31 after the newer
// analysis) answers [1, index, count, value(4)] then the record; 0x2f writes
// [index, count] then the record.
namespace ScramblerProgramRecord {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kNewReadCommand = 0x31;
constexpr std::uint8_t kWriteCommand = 0x2f;
constexpr std::size_t kSize = 135;
constexpr std::size_t kReplyOffset = 7;
constexpr std::size_t kReplySize = kReplyOffset + kSize;
constexpr std::size_t kStreamSlots = 32;
constexpr std::size_t kMaxStreams = 31;
constexpr std::size_t kMaxPrograms = 64;

constexpr WireField kServiceId{.name = "serviceId", .label = "Service ID", .offset = 0, .width = 2};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 2, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 4, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kName{.name = "name", .label = "Program Name", .offset = 6, .width = 32,
                          .format = FieldFormat::kText, .textLimit = 31};
constexpr WireField kStreamCount{.name = "streamCount", .label = "Number of streams", .offset = 38,
                                 .maximum = kMaxStreams};
constexpr WireField kStreamType{.name = "type", .label = "Stream type", .offset = 0, .format = FieldFormat::kHex};
constexpr WireField kStreamPid{.name = "pid", .label = "PID", .offset = 1, .width = 2, .format = FieldFormat::kHex,
                               .maximum = 0x1FFF};

inline constexpr WireField kStreamFields[] = {kStreamType, kStreamPid};
// Every slot is sent back as read; the count says how many are in use.
inline constexpr WireRecordArray kStreams{.name = "streams", .offset = 39, .stride = 3, .maxCount = kStreamSlots,
                                         .fields = kStreamFields};

const WireLayout& Layout();

}  // namespace ScramblerProgramRecord

// CA record (1121 bytes): four CA entries, the program masks, total bitrate,
// encrypt period and the program count the page fills in when writing.
namespace ScramblerCaRecord {

constexpr std::uint8_t kReadCommand = 0x24;
constexpr std::uint8_t kWriteCommand = 0x25;
constexpr std::size_t kSize = 1121;
constexpr std::size_t kCasCount = 4;
constexpr std::size_t kPrograms = 64;

constexpr WireField kMask = QamScramblerCaRecord::kMask;
constexpr WireField kTotalBitrate{.name = "totalBitrate", .label = "Total Bitrate", .offset = 1112, .width = 4,
                                  .unit = "kbit/s"};
constexpr WireField kEncryptPeriod{.name = "encryptPeriod", .label = "Encrypt Period", .offset = 1118, .width = 2,
                                   .order = ByteOrder::kBig, .unit = "s"};
constexpr WireField kProgramCount{.name = "programCount", .label = "Number of programs", .offset = 1120,
                                  .maximum = kPrograms};

inline constexpr WireRecordArray kCasArray = QamScramblerCaRecord::kCasArray;
inline constexpr WireRecordArray kMaskArray = QamScramblerCaRecord::kMaskArray;

const WireLayout& Layout();

}  // namespace ScramblerCaRecord

// Basic block (66 bytes: output TS ID, the SDT bit) and, in a reply of
// 1090 bytes, the PID bitmap behind it. Written whole.
namespace ScramblerBasic {

constexpr std::uint8_t kReadCommand = 0x40;
constexpr std::uint8_t kWriteCommand = 0x41;
constexpr std::size_t kBlockSize = 66;
constexpr std::size_t kBitmapSize = 1024;
constexpr std::size_t kSize = kBlockSize + kBitmapSize;

inline constexpr NamedValue kSdtBit[] = {{0x04, "SDT"}};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 0, .width = 2};
constexpr WireField kOptions{.name = "options", .label = "Options", .offset = 4, .format = FieldFormat::kFlags,
                             .values = kSdtBit};
// PID p: bit 7 - p % 8 of byte p / 8.
constexpr WireField kBitmap{.name = "bitmap", .label = "PID bitmap", .offset = kBlockSize, .width = kBitmapSize,
                            .format = FieldFormat::kBytes};

const WireLayout& Layout();

}  // namespace ScramblerBasic

// Control-word block (832 bytes): a fixed-CW flag per program index 0-55,
// then 8-byte control words, program k's (0-based) at 56 + 8k. The words
// are secret.
namespace ScramblerControlWords {

constexpr std::uint8_t kReadCommand = 0x42;
constexpr std::uint8_t kWriteCommand = 0x43;
constexpr std::size_t kSize = 832;
constexpr std::size_t kFlagCount = 56;
constexpr std::size_t kWordSize = 8;
constexpr std::size_t kWordsOffset = kFlagCount;

constexpr WireField kFlags{.name = "fixedFlags", .label = "Fix CW flags", .offset = 0, .width = kFlagCount,
                           .format = FieldFormat::kBytes};
constexpr WireField kWords{.name = "words", .label = "Fixed control words", .offset = kWordsOffset,
                           .width = kSize - kWordsOffset, .format = FieldFormat::kBytes, .secret = true};

const WireLayout& Layout();

}  // namespace ScramblerControlWords

// Status poll (3 bytes): ECMG/EMMG connections and the output rate in TS
// packets per second.
namespace ScramblerStatus {

constexpr std::uint8_t kReadCommand = 0x26;
constexpr std::size_t kSize = 3;

constexpr WireField kConnections = QamScramblerStatus::kConnections;
constexpr WireField kRate = QamScramblerStatus::kRate;

const WireLayout& Layout();

}  // namespace ScramblerStatus
