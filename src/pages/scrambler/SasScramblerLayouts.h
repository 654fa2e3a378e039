#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasProgramFields.h"
#include "wire/WireLayout.h"

// The SAS scrambler tab's own payloads beside the shared CA block and
// program records: the CA block as the encoder and 16-channel devices frame
// it, the per-input program record, the program reads of each variant, the
// encoder's AC index table and the connection status.

// The CA block behind 16 zero bytes (encoders, reads and writes) or read
// with 17 zero bytes (16-channel devices, whose reply byte 1 is the module
// count). The per-input and multiplex form is SasCaBlock::Layout().
namespace SasCaSettings {

constexpr std::size_t kEncoderHead = 16;
constexpr std::size_t kQam16RequestSize = 17;
constexpr std::size_t kModuleCountOffset = 1;
constexpr std::size_t kMaxModules = 4;

const WireLayout& EncoderLayout();
const WireLayout& Qam16Layout();

}  // namespace SasCaSettings

// Connection status: bits 0-3 ECMG1-4 connected, bits 4-7 EMMG1-4.
namespace SasStatus {

constexpr std::uint8_t kReadCommand = 0x26;

inline constexpr NamedValue kConnectionBits[] = {{0x01, "ECMG1"}, {0x02, "ECMG2"}, {0x04, "ECMG3"}, {0x08, "ECMG4"},
                                                 {0x10, "EMMG1"}, {0x20, "EMMG2"}, {0x40, "EMMG3"}, {0x80, "EMMG4"}};
constexpr WireField kConnections{.name = "connections", .label = "CA Connect Status", .offset = 0,
                                 .format = FieldFormat::kFlags, .values = kConnectionBits};

const WireLayout& Layout();

}  // namespace SasStatus

// The 322-byte program record of the per-input SAS modulator: byte 0 the
// program's scramble state (0 clear, 1 scrambled, 2 third state), then the
// multiplex record's fields. Read with 0x21 [channel, index, 1] (reply:
// channel, index, count, record), written with 0x23 [channel, index, record].
namespace SasInputProgramRecord {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x23;
constexpr std::size_t kSize = 322;
constexpr std::size_t kReplyOffset = 3;
constexpr std::size_t kChannels = 4;
constexpr std::size_t kMaxPrograms = 64;

inline constexpr NamedValue kScrambleStates[] = {{0, "clear"}, {1, "scrambled"}, {2, "third state"}};
constexpr WireField kScramble{.name = "scramble", .label = "Scramble state", .offset = 0,
                              .format = FieldFormat::kList, .values = kScrambleStates};

inline constexpr WireField kRequestFields[] = {
    {.name = "channel", .label = "Channel", .offset = 0, .maximum = kChannels - 1},
    {.name = "program", .label = "Program index", .offset = 1, .maximum = kMaxPrograms - 1},
};

const WireLayout& Layout();

}  // namespace SasInputProgramRecord

// A program of the multiplexing SAS devices as their scrambler tab reads it:
// 0x21 [channel, index, 1]; the reply gives channel, index, count, two source
// bytes, then the SasMuxProgramRecord. Written with 0x23 [source 1, source 2,
// 1 (more follow) or 2 (last)] and the record.
namespace SasMuxScramblerProgram {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x23;
constexpr std::size_t kReplyOffset = 5;
constexpr std::uint8_t kMore = 1;
constexpr std::uint8_t kLast = 2;

const WireLayout& Layout();

}  // namespace SasMuxScramblerProgram

// A program of the 16-channel IP QAM modulator as its scrambler tab reads
// it: 0x21 with 12 bytes, byte 7 = 1 marking the scrambler's form, bytes 8-9
// (BE) the index, byte 10 the module group; the reply repeats the head, byte
// 10 = 255 meaning no such program, the record from byte 11. Written with
// 0x23: 12 bytes (byte 7 = 1, byte 10 the index, byte 11 the group), then
// the record.
namespace SasQam16ScramblerProgram {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x23;
constexpr std::size_t kHeadSize = 12;
constexpr std::size_t kFormOffset = 7;
constexpr std::uint8_t kScramblerForm = 1;
constexpr std::size_t kReadIndexOffset = 8;
constexpr std::size_t kEndOffset = 10;
constexpr std::uint8_t kNoProgram = 255;
constexpr std::size_t kReplyOffset = 11;
constexpr std::size_t kMaxPrograms = 256;  // the write names a program in one byte

inline constexpr WireField kRequestFields[] = {
    {.name = "program", .label = "Program index", .offset = 8, .width = 2, .order = ByteOrder::kBig},
    {.name = "group", .label = "Module group", .offset = 10, .maximum = 3},
};
inline constexpr WireField kWriteFields[] = {
    {.name = "program", .label = "Program index", .offset = 10},
    {.name = "group", .label = "Module group", .offset = 11, .maximum = 3},
};

const WireLayout& Layout();

}  // namespace SasQam16ScramblerProgram

// The encoders' AC indexes: program p (0-15), CAS c (0-3) at byte 4p + c.
// Read with 0x21 and 16 zero bytes (reply byte 0 the program count, the
// table from byte 16); written with 0x22, 16 zero bytes, then the table.
namespace SasEncoderAcIndexTable {

constexpr std::uint8_t kReadCommand = 0x21;
constexpr std::uint8_t kWriteCommand = 0x22;
constexpr std::size_t kHead = 16;
constexpr std::size_t kSize = 64;
constexpr std::size_t kMaxPrograms = 16;

inline constexpr WireField kCasFields[] = {
    {.name = "cas1", .label = "AC Index (CAS 1)", .offset = 0}, {.name = "cas2", .label = "AC Index (CAS 2)", .offset = 1},
    {.name = "cas3", .label = "AC Index (CAS 3)", .offset = 2}, {.name = "cas4", .label = "AC Index (CAS 4)", .offset = 3}};
inline constexpr WireRecordArray kPrograms{.name = "programs", .offset = 0, .stride = 4, .maxCount = kMaxPrograms,
                                          .fields = kCasFields};

const WireLayout& Layout();

}  // namespace SasEncoderAcIndexTable
