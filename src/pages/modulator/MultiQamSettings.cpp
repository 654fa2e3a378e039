/*
 * Collects the QAM record's shared fields and RF array into one constant layout, with the 0x33
 * read and 0x34 write commands and the full 542 bytes as minimum length, and returns it from
 * Layout().
 */
#include "pages/modulator/MultiQamSettings.h"

namespace MultiQamSettings {

namespace {

constexpr WireField kFields[] = {kSymbolRate, kConstellation, kPower,         kInterval,
                                 kOutputs,    kMuxSwitch,     kScramblerSwitch, kReserved};
// A single array: the four RF entries.
constexpr WireRecordArray kArrays[] = {kRf};

constexpr WireLayout kLayout{.name = "MultiQamSettings",
                             .description = "Four-carrier QAM modulators: shared symbol rate, four RF outputs",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MultiQamSettings
