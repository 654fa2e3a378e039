#include "wire/WireLayoutRegistry.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasCasEntry.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

std::span<const WireLayout* const> AllWireLayouts() {
  static const WireLayout* const kLayouts[] = {
      &QamModulatorBlock::Layout(),
      &QamPagePayload::QamLayout(),
      &QamPagePayload::QpskLayout(),
      &MuxQamPayload::Layout(),
      &MultiQamStatus::Layout(),
      &Qam16Status::Layout(),
      &SasCasEntry::Layout(),
      &SasCaBlock::Layout(),
      &SasMuxProgramRecord::Layout(),
      &SasMuxProgramRecord::InputProgramLayout(),
      &SasQam16ProgramRecord::Layout(),
      &MuxOutputSettings::Layout(),
      &MuxOutputSettingsAB::Layout(),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[0]),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[1]),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[2]),
      &AsiMonitorStatus::Layout(),
      &AsiMonitorStatus::ABLayout(),
      &PidMonitorBitmap::Layout(),
      &MuxipCaReply::Layout(),
  };
  return kLayouts;
}
