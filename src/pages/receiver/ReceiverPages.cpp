#include "pages/receiver/ReceiverPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/receiver/CDVBS2signalMonitor.h"
#include "pages/receiver/CDVBSMonitorView.h"
#include "pages/receiver/CDVBSSystemView.h"
#include "pages/receiver/Cdvbs2_8xTuner.h"

void RegisterReceiverPages(PageRegistry& registry) {
  registry.Register("CDVBSSystemView", MakePageFactory<CDVBSSystemView>());
  registry.Register("CDVBSMonitorView", MakePageFactory<CDVBSMonitorView>());
  registry.Register("Cdvbs2_8xTuner", MakePageFactory<Cdvbs2_8xTuner>());
  registry.Register("CDVBS2signalMonitor", MakePageFactory<CDVBS2signalMonitor>());
}
