/*
 * Collects the wire layouts of the page payloads, blocks, records and status replies in one table,
 * for code that walks all of them. The table is built on the first call of AllWireLayouts by
 * calling each listed accessor once and storing the address of the layout it returns; later calls
 * return the same table. Some accessors appear more than once with different arguments, each call
 * giving its own entry, such as the SD encoder blocks with and without the channel parameter and
 * the three multi-output mux variants.
 */
#include "wire/WireLayoutRegistry.h"
#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/encoder/EncoderStatus.h"
#include "pages/encoder/HdEncoderOneChannel.h"
#include "pages/encoder/HdEncoderSettings.h"
#include "pages/encoder/IpOutputRecord.h"
#include "pages/encoder/MagnumBlocks.h"
#include "pages/encoder/SdChannelRecords.h"
#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/modulator/Dtmb4Settings.h"
#include "pages/modulator/MultiDvbtSettings.h"
#include "pages/modulator/MultiQamSettings.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/Qam16ModulatorSettings.h"
#include "pages/modulator/Qam16Multiplex.h"
#include "pages/modulator/Qam16Status.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/PidFilterBitmap.h"
#include "pages/mux/PidPassthroughChunked.h"
#include "pages/mux/PidPassthroughTable.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "pages/receiver/CiAnalysis.h"
#include "pages/receiver/CiMuxEcm.h"
#include "pages/receiver/CiChannelPrograms.h"
#include "pages/receiver/CiDecoder.h"
#include "pages/receiver/CiProgramRecord.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/DvbsMonitorStatus.h"
#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/AsiIpGateway.h"
#include "pages/receiver/GatewayMonitorStatus.h"
#include "pages/receiver/MultiIpBlocks.h"
#include "pages/stb/StbBlocks.h"
#include "pages/receiver/IpAsiGatewayBlock.h"
#include "pages/receiver/MultiStandardTuners.h"
#include "pages/receiver/TunerInputRecord.h"
#include "pages/receiver/TunerInputs.h"
#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "pages/modulator/SingleCarrierSettings.h"
#include "pages/modulator/TunerSourceSettings.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasCasEntry.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "pages/scrambler/QamScramblerLayouts.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "pages/scrambler/ScramblerCasEntry.h"
#include "pages/scrambler/ScrambleViewLayouts.h"

// Returns a read-only view: neither the array nor the layouts it points to can be changed through
// it, and its order is the order written below.
std::span<const WireLayout* const> AllWireLayouts() {
  // Each accessor must return a reference, since the address of a temporary cannot be taken, and
  // the layout it names must live at least as long as this table. A function-local static is
  // initialised once even when first calls race, and if an accessor throws, the next call tries
  // again. A new layout needs its header included above and one line in this list; a layout left
  // out is not in the table.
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
      &Qam16Multiplex::CaReplyLayout(),
      &Qam16Multiplex::ProgramLayout(),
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
      &EncoderOutputPayload::Layout(),
      &EncoderOutputPayload::TerrestrialLayout(),
      &EncoderOutputPayload::CableLayout(),
      &EncoderOutputPayload::Layout16(),
      &EncoderOutputPayload::DualRf12Layout(),
      &EncoderOutputPayload::DualRf8Layout(),
      &EncoderStatus::Layout(),
      &EncoderStatus::Layout16(),
      &EncoderStatus::DualRfLayout(),
      &SdEncoderBlocks::VideoLayout(0),
      &SdEncoderBlocks::VideoLayout(SdEncoderBlocks::kChannelParameter),
      &SdEncoderBlocks::AudioLayout(0),
      &SdEncoderBlocks::AudioLayout(SdEncoderBlocks::kChannelParameter),
      &SdEncoderBlocks::SystemLayout(0),
      &SdEncoderBlocks::SystemLayout(SdEncoderBlocks::kChannelParameter),
      &SdEncoderBlocks::TransportLayout(),
      &SdEncoderBlocks::StatusLayout(),
      &SdChannelRecords::PairLayout(),
      &SdChannelRecords::H264PairLayout(),
      &SdChannelRecords::TsIdLayout(),
      &MagnumBlocks::VideoLayout(),
      &MagnumBlocks::AudioLayout(),
      &MagnumBlocks::SystemLayout(),
      &HdEncoderSettings::Layout(),
      &HdEncoderSettings::Kind3Layout(),
      &HdEncoderSettings::SdLayout(),
      &HdEncoderOneChannel::AvLayout(),
      &HdEncoderOneChannel::SystemLayout(),
      &IpOutputRecord::RecordsLayout(),
      &IpOutputRecord::CompactLayout(),
      &ProgramRecord::Layout(),
      &ProgramRecord::InputProgramLayout(),
      &ProgramRecord::OutputProgramLayout(),
      &ProgramRecord::OutputProgramLayoutAB(),
      &TranscoderProgramRecord::Layout(),
      &TranscoderProgramRecord::InputProgramLayout(),
      &TranscoderProgramRecord::OutputProgramLayout(),
      &MuxInputCaList::Layout(),
      &PidFilterBitmap::Layout(),
      &PidFilterBitmap::KeyedLayout(),
      &PidPassthroughTable::Layout(),
      &PidPassthroughTable::KeyedLayout(),
      &PidPassthroughChunked::Layout(),
      &PidPassthroughChunked::Layout102(),
      &TunerInputRecord::Layout(),
      &TunerInputs::Layout4(),
      &TunerInputs::Layout6(),
      &TunerInputs::Layout8(),
      &TunerInputs::Layout16(),
      &DvbsMonitorStatus::Layout4(),
      &DvbsMonitorStatus::Layout8(),
      &DvbsMonitorStatus::Layout16(),
      &MultiStandardTuners::Layout(),
      &GatewayMonitorStatus::Layout(),
      &PhysicalChannelMap::Layout(),
      &CiSource::SettingsLayout(),
      &CiSource::Layout(),
      &CiSource::StatusLayout(),
      &CiSource::ChannelLayout(),
      &CiSource::ChannelStatusLayout(),
      &CiChannelPrograms::Layout(),
      &CiDecoder::SettingsLayout(),
      &CiDecoder::Layout(),
      &CiDecoder::ChannelLayout(),
      &CiProgramRecord::Layout(),
      &CiAnalysis::OutputLayout(),
      &CiAnalysis::ProgramLayout(),
      &CiAnalysis::MuxProgramLayout(),
      &CiMuxEcm::Layout(),
      &MuxOutputSettings::Layout(),
      &MuxOutputSettingsAB::Layout(),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[0]),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[1]),
      &MuxOutputSettingsMulti::LayoutFor(MuxOutputSettingsMulti::kVariants[2]),
      &AsiMonitorStatus::Layout(),
      &AsiMonitorStatus::ABLayout(),
      &PidMonitorBitmap::Layout(),
      &MuxipCaReply::Layout(),
      &ScramblerCasEntry::Layout(),
      &QamScramblerCaRecord::Layout(),
      &QamScramblerPidBitmap::Layout(),
      &QamScramblerStatus::Layout(),
      &QamScramblerProgramRecord::Layout(),
      &ScramblerProgramRecord::Layout(),
      &ScramblerCaRecord::Layout(),
      &ScramblerBasic::Layout(),
      &ScramblerControlWords::Layout(),
      &ScramblerStatus::Layout(),
      &SasCaSettings::EncoderLayout(),
      &SasCaSettings::Qam16Layout(),
      &SasStatus::Layout(),
      &SasInputProgramRecord::Layout(),
      &SasMuxScramblerProgram::Layout(),
      &SasQam16ScramblerProgram::Layout(),
      &SasEncoderAcIndexTable::Layout(),
      &MultiIpBlocks::OutputLayout(),
      &MultiIpBlocks::InputLayout(),
      &MultiIpBlocks::LockLayout(),
      &StbBlocks::PublicLayout(),
      &StbBlocks::PartLayout(),
      &StbBlocks::ControlLayout(),
      &IpAsiGatewayBlock::Layout(),
      &IpAsiGatewayBlock::StatusLayout(),
      &AsiIpGateway::Layout(),
      &AsiIpGateway::StatusLayout(),
      &E1Mode::Layout(),
      &E1Mode::StatusLayout(),
      &Ds3Channels::Layout(),
      &Ds3Channels::StatusLayout(),
      &AsiDistributor::Layout(),
      &AsiDistributor::StatusLayout(),
  };
  // The array converts to a span of its exact length, so adding a line grows the span with no
  // count to keep up to date.
  return kLayouts;
}
