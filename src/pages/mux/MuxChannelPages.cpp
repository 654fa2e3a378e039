/*
 * Registers the four multiplex channel and PID filter or passthrough page classes, each under its
 * own class name, with a factory from MakePageFactory.
 */
#include "pages/mux/MuxChannelPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/CMuxChannelView.h"
#include "pages/mux/CMuxPidFilterView.h"
#include "pages/mux/CMuxPidForwardView.h"
#include "pages/mux/CMuxPidForwardView1.h"

void RegisterMuxChannelPages(PageRegistry& registry) {
  // The string is the name a page is looked up by; it must match the class the factory builds.
  registry.Register("CMuxChannelView", MakePageFactory<CMuxChannelView>());
  registry.Register("CMuxPidFilterView", MakePageFactory<CMuxPidFilterView>());
  registry.Register("CMuxPidForwardView", MakePageFactory<CMuxPidForwardView>());
  // Parameter 33 of the chunked page behaves as 17: only 102 differs.
  registry.Register("CMuxPidForwardView1", MakePageFactory<CMuxPidForwardView1>());
}
