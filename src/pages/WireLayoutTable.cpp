#include "wire/WireLayoutRegistry.h"
#include "pages/modulator/Dtmb4Settings.h"
#include "pages/modulator/MultiDvbtSettings.h"
#include "pages/modulator/MultiQamSettings.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/Qam16ModulatorSettings.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/modulator/SingleCarrierSettings.h"
#include "pages/modulator/TunerSourceSettings.h"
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
      &MultiQamSettings::Layout(),
      &MultiDvbtSettings::Layout(),
      &Qam16ModulatorSettings::Layout(),
      &SingleCarrierSettings::DtmbLayout(),
      &SingleCarrierSettings::DvbtLayout(),
      &SingleCarrierSettings::Dvbt2Layout(),
      &SingleCarrierSettings::DvbsLayout(),
      &TunerSourceSettings::Layout(),
      &TunerSourceSettings::Status::Layout(),
      &Dtmb4Settings::Layout(),
      &Dtmb4Settings::Status::Layout(),
      &SasCasEntry::Layout(),
      &SasCaBlock::Layout(),
      &SasMuxProgramRecord::Layout(),
      &SasMuxProgramRecord::InputProgramLayout(),
      &SasQam16ProgramRecord::Layout(),
  };
  return kLayouts;
}
