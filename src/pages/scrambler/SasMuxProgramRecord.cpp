/*
 * Describes the 283-byte program record of the multiplexing devices as wire layouts. One layout is
 * the bare record. The other frames the same record for reading and writing one program of one
 * input. Both share one field list and one stream array. The field list puts the outputs flags,
 * which cover byte 0, ahead of the common fields, which begin at byte 1.
 */
#include "pages/scrambler/SasMuxProgramRecord.h"

namespace SasMuxProgramRecord {

namespace {

// kOutputs must come first because its offset 0 precedes every offset in
// SasProgramFields::kCommon, which start at 1.
constexpr auto kFields = JoinFields(std::array<WireField, 1>{kOutputs}, SasProgramFields::kCommon);
constexpr WireRecordArray kArrays[] = {kStreams};

constexpr WireLayout kLayout{.name = "SasMuxProgramRecord",
                             .description = "Program record of the multiplexing SAS devices (283 bytes)",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

constexpr std::uint8_t kAddressBytes[] = {0, 0, 0};

// The request and the write prefix both start as three zero bytes, and kRequestFields fills input
// and program into bytes 0 and 1. The record is cut from kReplyOffset, so its own byte 0 is reply
// byte 3.
constexpr WireLayout kInputProgram{.name = "SasMuxProgramRead",
                                   .description = "One input program of the multi-input multiplex devices",
                                   .readCommand = kReadCommand,
                                   .writeCommand = kWriteCommand,
                                   .size = kSize,
                                   .minimumLength = kSize,
                                   .fields = kFields,
                                   .arrays = kArrays,
                                   .request = {.initial = kAddressBytes, .fields = kRequestFields},
                                   .recordOffset = kReplyOffset,
                                   .writePrefix = {.initial = kAddressBytes, .fields = kRequestFields}};

}  // namespace

// Both functions hand out references to namespace-scope constexpr objects, which live for the
// whole run.
const WireLayout& Layout() { return kLayout; }
const WireLayout& InputProgramLayout() { return kInputProgram; }

}  // namespace SasMuxProgramRecord
