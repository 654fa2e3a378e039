/*
 * Keeps the page class names this build has in a fixed array and answers whether a given name is
 * among them.
 */
#include "pages/BuiltPageClasses.h"

#include <algorithm>

namespace {

// One line per built class, under its family; a family adds its classes here
// as it registers them with the desktop.
constexpr std::string_view kBuiltPageClasses[] = {
    // modulator
    "CDVBTView",
    "CQamBaseView",
    "CmuxQAM",
    "Cdtmb4",
    "Cqam4",
    "Cqam16",
    "Ctuner2qam",
    // mux
    "CMuxChannelView",
    "CMuxPidFilterView",
    "CMuxPidForwardView",
    "CMuxPidForwardView1",
    // encoder
    "CEncoderPublicView",
    "CEncoderVideoView",
    "CEncoderAudioView",
    "CEncoderSystemView",
    "CEncoderIPOutView",
    "Cencoder8",
    "Cmagnum",
    "encoderHD4in1_av",
    "CEncoderASIView",
    "CencoderHDav",
    "CencoderHDsystems",
    // receiver
    "CDVBSSystemView",
    "CDVBSMonitorView",
    "Cdvbs2_8xTuner",
    "CDVBS2signalMonitor",
    "CCAMIRD_INPUT",
    "CIRD_CAM_decoder",
    "CCAMIRDView",
    "Ccam_ird_mux",
    "Cdecoder4",
    "Ccam4ird_monitors",
    "Ccam4ird_decrypt",
    "CMultiIPout",
    "CMuxMiscView",
    "CMuxMonitorView",
    "Cmuxip",
    "CpidMonitor",
    // gateway
    "CIPGateWayView1",
    "Casi2ip",
    "C4e1_asi",
    "CDS3AdapterView",
    "CASIDistributorView",
    // scrambler
    "Scrambler_qam",
    "CScrambleView",
    "Cqam4_sas",
    "CMuxNitEditView",
    "CMuxPsiView",
    // stb
    "CStbKeyCtrl",
};

}  // namespace

// The span views the static array, so it stays valid for the whole program, in the order written
// above.
std::span<const std::string_view> BuiltPageClasses() { return kBuiltPageClasses; }

// A linear scan for an exact, case-sensitive match; a name that differs only in case counts as not
// built.
bool IsPageClassBuilt(std::string_view pageClass) {
  return std::find(std::begin(kBuiltPageClasses), std::end(kBuiltPageClasses), pageClass) !=
         std::end(kBuiltPageClasses);
}
