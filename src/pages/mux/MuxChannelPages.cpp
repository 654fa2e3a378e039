#include "pages/mux/MuxChannelPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/CMuxChannelView.h"

void RegisterMuxChannelPages(PageRegistry& registry) {
  registry.Register("CMuxChannelView", MakePageFactory<CMuxChannelView>());
}
