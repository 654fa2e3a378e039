/*
 * Defines the QAM and QPSK layouts of the single-channel modulator page. They share the PSI, port
 * and ID fields and differ only in byte 10's meaning and the attenuation cap. Both accept replies
 * of 32 to 43 bytes, and LayoutForParameter picks one of them from the page parameter.
 */
#include "pages/modulator/QamPagePayload.h"

#include "pages/modulator/QamModulatorBlock.h"

namespace QamPagePayload {

namespace {

// Eleven fields laid end to end from byte 23 through byte 42; the last one, at byte 41, mirrors
// the IP insert port.
constexpr std::array<WireField, 11> kPageFields{kInsertPat, kInsertSdt,  kInsertNit, kInsertPmt,
                                                kInsertCat, kReserved28, kIpInsertPort, kTsId,
                                                kNetworkId, kReserved36, kIpInsertPortCopy};

// The page clears the block before filling it, so its reserved bytes go out as zeros.
constexpr auto kQamFields =
    JoinFields(QamModulatorBlock::Fields(QamModulatorBlock::Byte10::kInputInterface, FieldRole::kZeroed), kPageFields);
// The same block, but byte 10 is read as the code rate and attenuation is capped at 200, that is
// 20.0 dB.
constexpr auto kQpskFields = JoinFields(
    QamModulatorBlock::Fields(QamModulatorBlock::Byte10::kCodeRate, FieldRole::kZeroed, kQpskAttenuationMaximum),
    kPageFields);

constexpr WireLayout kQam{.name = "QamModulatorSettings",
                          .description = "QAM modulator page (ASI QAM Modulator, ASI QAM Modulator(Scrambler))",
                          .readCommand = kReadCommand,
                          .writeCommand = kWriteCommand,
                          .size = kSize,
                          .minimumLength = kShortSize,
                          .fields = kQamFields};
constexpr WireLayout kQpsk{.name = "QpskModulatorSettings",
                           .description = "QPSK modulator page (QPSK Modulator)",
                           .readCommand = kReadCommand,
                           .writeCommand = kWriteCommand,
                           .size = kSize,
                           .minimumLength = kShortSize,
                           .fields = kQpskFields};

}  // namespace

const WireLayout& QamLayout() { return kQam; }
const WireLayout& QpskLayout() { return kQpsk; }
// Only 100 selects QPSK; any other value, including 0, gives QAM.
const WireLayout& LayoutForParameter(int pageParameter) {
  return pageParameter == kQpskParameter ? kQpsk : kQam;
}

}  // namespace QamPagePayload
