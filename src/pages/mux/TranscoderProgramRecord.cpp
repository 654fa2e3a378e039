/*
 * Builds the transcoder program record's layouts. Each layout takes ProgramRecord's fields and
 * adds the five transcoding fields at bytes 263 to 270. Its size is 379 bytes. The same fields are
 * also framed as the replies to the input (0x21) and output (0x22) program reads. The layouts are
 * constexpr objects, and the accessors return references to them.
 */
#include "pages/mux/TranscoderProgramRecord.h"

namespace TranscoderProgramRecord {

namespace {

namespace P = ProgramRecord;

constexpr auto kFields = JoinFields(
    P::kFields, std::array<WireField, 5>{kVideoTranscoding, kVideoBitrate, kRateControl, kAudioPass, kAudioBitrate});

// minimumLength equals the full size, so the record accepts no shorter reply. ProgramRecord's
// arrays are reused unchanged.
constexpr WireLayout kLayout{.name = "TranscoderProgramRecord",
                             .description = "Program record of the 8in1 transcoder (379 bytes)",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = P::kArrays};

constexpr WireLayout kInput = P::ProgramReadLayout(
    "TranscoderInputProgram", "One analysed input program of the transcoder: 0x21 [channel, program]",
    P::kInputCommand, kSize, kFields, P::kAddress, P::kAddressFields, P::kHeadSize);
constexpr WireLayout kOutput = P::ProgramReadLayout(
    "TranscoderOutputProgram", "One output program of the transcoder: 0x22 [channel, program]", P::kOutputCommand,
    kSize, kFields, P::kAddress, P::kAddressFields, P::kHeadSize);

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& InputProgramLayout() { return kInput; }
const WireLayout& OutputProgramLayout() { return kOutput; }

}  // namespace TranscoderProgramRecord
