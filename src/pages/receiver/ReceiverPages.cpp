/*
 * Registers each receiver-family page class under its own class name, so the registry can build a
 * page when asked for that name.
 */
#include "pages/receiver/ReceiverPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/receiver/CCAMIRDView.h"
#include "pages/receiver/Ccam_ird_mux.h"
#include "pages/receiver/CCAMIRD_INPUT.h"
#include "pages/receiver/CDVBS2signalMonitor.h"
#include "pages/receiver/CIRD_CAM_decoder.h"
#include "pages/receiver/CDVBSMonitorView.h"
#include "pages/receiver/CDVBSSystemView.h"
#include "pages/receiver/Cdvbs2_8xTuner.h"
#include "pages/receiver/Ccam4ird_decrypt.h"
#include "pages/receiver/Ccam4ird_monitors.h"
#include "pages/receiver/Cdecoder4.h"

// Each entry pairs a name string with a factory that builds the class of the same name, so a name
// and its class must stay matched whenever one is renamed.
void RegisterReceiverPages(PageRegistry& registry) {
  registry.Register("CDVBSSystemView", MakePageFactory<CDVBSSystemView>());
  registry.Register("CDVBSMonitorView", MakePageFactory<CDVBSMonitorView>());
  registry.Register("Cdvbs2_8xTuner", MakePageFactory<Cdvbs2_8xTuner>());
  registry.Register("CDVBS2signalMonitor", MakePageFactory<CDVBS2signalMonitor>());
  registry.Register("CCAMIRD_INPUT", MakePageFactory<CCAMIRD_INPUT>());
  registry.Register("CIRD_CAM_decoder", MakePageFactory<CIRD_CAM_decoder>());
  registry.Register("CCAMIRDView", MakePageFactory<CCAMIRDView>());
  registry.Register("Ccam_ird_mux", MakePageFactory<Ccam_ird_mux>());
  registry.Register("Cdecoder4", MakePageFactory<Cdecoder4>());
  registry.Register("Ccam4ird_monitors", MakePageFactory<Ccam4ird_monitors>());
  registry.Register("Ccam4ird_decrypt", MakePageFactory<Ccam4ird_decrypt>());
}
