/*
 * Builds the DVB-T record's constant layout from the header's fields and RF array, reusing the QAM
 * record's read and write commands, and returns it from Layout().
 */
#include "pages/modulator/MultiDvbtSettings.h"

namespace MultiDvbtSettings {

namespace {

constexpr WireField kFields[] = {kOutputs,         kPower,     kConstellation, kGuardInterval, kReserved5,
                                 kTransmissionMode, kBandwidth, kFecRate,       kReserved};
constexpr WireRecordArray kArrays[] = {kRf};

// Minimum length is the full 324 bytes; no request or write suffix is set.
constexpr WireLayout kLayout{.name = "MultiDvbtSettings",
                             .description = "Three-carrier DVB-T modulator: shared DVB-T parameters, RF outputs",
                             .readCommand = MultiQamSettings::kReadCommand,
                             .writeCommand = MultiQamSettings::kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MultiDvbtSettings
