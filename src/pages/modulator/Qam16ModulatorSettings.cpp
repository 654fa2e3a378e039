/*
 * Assembles the 588-byte settings layout of the 16-channel modulator from the header fields and
 * the module and channel arrays declared alongside them. It reuses the multi-QAM read and write
 * commands and sends an all-zero request.
 */
#include "pages/modulator/Qam16ModulatorSettings.h"

namespace Qam16ModulatorSettings {

namespace {

// Byte 0, the module count at byte 1 and header2 at bytes 2..7 together cover the 8-byte header;
// every part except the count goes back as read.
constexpr WireField kHeader0{.name = "header0", .label = "Header", .offset = 0, .format = FieldFormat::kBytes,
                             .role = FieldRole::kReserved};
constexpr WireField kHeader2{.name = "header2", .label = "Header", .offset = 2, .width = 6,
                             .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kFields[] = {kHeader0, kModuleCount, kHeader2};
constexpr WireRecordArray kArrays[] = {kModuleBlocks, kChannels};
// Value-initialised, so all eight request bytes are zero.
constexpr std::uint8_t kRequest[8] = {};

constexpr WireLayout kLayout{.name = "Qam16ModulatorSettings",
                             .description = "16-channel IP QAM modulator: up to four modules of four channels",
                             .readCommand = MultiQamSettings::kReadCommand,
                             .writeCommand = MultiQamSettings::kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays,
                             .request = {.initial = kRequest}};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace Qam16ModulatorSettings
