/*
 * Assembles the tuner source layout and its status layout from the fields declared in the header.
 * The settings layout sends the selector byte as its read request and guards the reply on that
 * byte at offset 0. The status layout sets no write command and accepts replies from the 17-byte
 * short form up to the 122-byte long one.
 */
#include "pages/modulator/TunerSourceSettings.h"

namespace TunerSourceSettings {

namespace {

constexpr WireField kFields[] = {kSelectorField};
constexpr WireRecordArray kArrays[] = {kTuners};
constexpr std::uint8_t kRequest[] = {kSelector};
constexpr WireGuard kGuards[] = {{.offset = 0, .value = kSelector}};

// The selector is also the record's first field, marked reserved, and the tuner array starts right
// after it at offset 1.
constexpr WireLayout kLayout{.name = "TunerSourceSettings",
                             .description = "Transmodulator tuner sources: frequency, symbol rate, constellation",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest},
                             .replyGuards = kGuards};

}  // namespace

const WireLayout& Layout() { return kLayout; }

namespace Status {
namespace {
constexpr WireField kFields[] = {kLocked, kReportKind};
constexpr WireRecordArray kArrays[] = {kBitrates, kQualities};
constexpr WireLayout kLayout{.name = "TunerSourceStatus",
                             .description = "Transmodulator tuner status: locks, bitrates, signal quality",
                             .readCommand = kReadCommand,
                             .size = kSize,
                             .minimumLength = kShortSize,
                             .fields = kFields,
                             .arrays = kArrays};
}  // namespace
const WireLayout& Layout() { return kLayout; }
}  // namespace Status

}  // namespace TunerSourceSettings
