/*
 * Builds the 93-byte layout of the multiplexer-QAM page. The shared 23-byte modulator block comes
 * first, with byte 10 and its reserved bytes sent back as read. The page's TS ID, network ID, IP
 * insert port and a 64-byte reserved tail follow it.
 */
#include "pages/modulator/MuxQamPayload.h"

#include "pages/modulator/QamModulatorBlock.h"

namespace MuxQamPayload {

namespace {

constexpr std::array<WireField, 4> kPageFields{kTsId, kNetworkId, kIpInsertPort, kReserved29};
// This page edits bytes 0..9 of the block and sends 10..22 back as read.
constexpr auto kFields =
    JoinFields(QamModulatorBlock::Fields(QamModulatorBlock::Byte10::kKept, FieldRole::kReserved), kPageFields);

constexpr WireLayout kLayout{.name = "MuxQamModulatorSettings",
                             .description = "Multiplexer-QAM modulator page (ASI QAM Modulator(Multiplexer))",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace MuxQamPayload
