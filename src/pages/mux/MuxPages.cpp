#include "pages/mux/MuxPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/MuxMonitorPages.h"

// One line per page class of the family, as each is built.
void RegisterMuxPages(PageRegistry& registry) {
  RegisterMuxMonitorPages(registry);
}
