#include "wire/WireLayoutRegistry.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasCasEntry.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "pages/scrambler/QamScramblerLayouts.h"
#include "pages/scrambler/ScramblerCasEntry.h"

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
      &ScramblerCasEntry::Layout(),
      &QamScramblerCaRecord::Layout(),
      &QamScramblerPidBitmap::Layout(),
      &QamScramblerStatus::Layout(),
      &QamScramblerProgramRecord::Layout(),
  };
  return kLayouts;
}
