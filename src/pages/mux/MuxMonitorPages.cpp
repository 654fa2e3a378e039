/*
 * Registers four page classes with the registry, each under its own class name and built by a
 * factory for that class, so these pages are found by those name strings.
 */
#include "pages/mux/MuxMonitorPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/CMuxMiscView.h"
#include "pages/mux/CMuxMonitorView.h"
#include "pages/mux/Cmuxip.h"
#include "pages/mux/CpidMonitor.h"

void RegisterMuxMonitorPages(PageRegistry& registry) {
  registry.Register("CMuxMiscView", MakePageFactory<CMuxMiscView>());
  registry.Register("CMuxMonitorView", MakePageFactory<CMuxMonitorView>());
  registry.Register("CpidMonitor", MakePageFactory<CpidMonitor>());
  registry.Register("Cmuxip", MakePageFactory<Cmuxip>());
}
