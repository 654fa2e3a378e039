/*
 * Builds the program record layouts for the generic record code. One is the 263-byte record alone.
 * Three read forms wrap the record in the reply head of the input read 0x21, the output read 0x22,
 * and the two-output read 0x22 with an output byte. All three read forms are edited through 0x23
 * with their address bytes in front.
 */
#include "pages/mux/ProgramRecord.h"

namespace ProgramRecord {

namespace {

constexpr WireLayout kLayout{.name = "ProgramRecord",
                             .description = "Program record of the multiplex channel page (263 bytes)",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

// The input and output forms differ only in their read command; both skip the 3-byte head of
// channel, program index and count.
constexpr WireLayout kInput = ProgramReadLayout("MuxInputProgram",
                                                "One analysed input program: 0x21 [channel, program]", kInputCommand,
                                                kSize, kFields, kAddress, kAddressFields, kHeadSize);
constexpr WireLayout kOutput = ProgramReadLayout("MuxOutputProgram",
                                                 "One output program: 0x22 [channel, program], edited by 0x23",
                                                 kOutputCommand, kSize, kFields, kAddress, kAddressFields, kHeadSize);
// One more head byte, the output, moves the record to offset 4. The address starts as channel 1,
// program 1, output A.
constexpr WireLayout kOutputAB = ProgramReadLayout(
    "MuxOutputProgramAB", "One output program of the two-output multiplexer: 0x22 [channel, program, out]",
    kOutputCommand, kSize, kFields, kAddressAB, kAddressFieldsAB, kHeadSize + 1);

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& InputProgramLayout() { return kInput; }
const WireLayout& OutputProgramLayout() { return kOutput; }
const WireLayout& OutputProgramLayoutAB() { return kOutputAB; }

}  // namespace ProgramRecord
